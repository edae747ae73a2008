#pragma once
// A package written as text, so that the fuzzer mutates XML instead of deflated bytes:
//
//   <w:document ...>...</w:document>          the main part, word/document.xml
//   #part word/_rels/document.xml.rels        then any further part, by name
//   <Relationships ...>...</Relationships>
//
// Each "#part NAME" line starts a part that runs to the next such line. The package's own
// [Content_Types].xml and _rels/.rels are added unless the text holds them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "docx_builder.h"
#include "docx_reader.h"

namespace velmora::fuzz {

// Whether the bytes are a package already (a zip or a compound file) rather than a part list.
bool is_binary_package(std::string_view bytes);

// The zip (parts stored, not deflated) that a part list describes.
std::string package_from_part_list(std::string_view text);

// The part list of a package's entries (the inverse, for seeds).
std::string part_list_from_entries(const std::vector<testkit::ZipEntry>& entries);

// Opens what the fuzzer gave, a package or a part list, under small limits: the code paths are
// the same as under the real ones, the runs many times faster.
docx::OpenResult open_input(const std::uint8_t* data, std::size_t size);

} // namespace velmora::fuzz
