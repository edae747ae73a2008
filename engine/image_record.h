#pragma once
// One picture relationship of the main part as the record that both image forms yield.

#include "extract_types.h"

namespace velmora {

namespace docx {
struct Relationship;
struct Part;
} // namespace docx

ImageRecord image_record(const docx::Relationship& rel, const docx::Part& part);

} // namespace velmora
