#pragma once
// The pictures of the main part: their ordinal list, the one a table cell gives, and the
// record that both image forms yield for one of them.

#include <vector>

#include "extract_types.h"

namespace velmora {

namespace docx {
struct Cell;
struct Document;
struct Relationship;
struct Part;
} // namespace docx

class WordDocument;

// The record of the picture in `part` of `doc`: its bytes shared with the document where it
// keeps them, else read again from the document's file when they are needed.
ImageRecord image_record(const WordDocument& doc, const docx::Relationship& rel,
                         const docx::Part& part);

// The pictures numbered by ordinal: the picture relationships whose part can be read, in the
// order of the relationships.
std::vector<const docx::Relationship*> picture_relationships(const docx::Document& doc);

// The picture relationship of the first of the cell's drawings whose blip names one, or
// nullptr. Its part may still be unreadable, and then the cell gives no picture.
const docx::Relationship* cell_picture_relationship(const docx::Cell& cell,
                                                    const docx::Document& doc);

} // namespace velmora
