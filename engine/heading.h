#pragma once
// The heading test of the paragraph rule: a short line that opens a new section, where the
// paragraphs under a heading keyword end. The outline marks headings with the same test.

#include <string_view>

namespace velmora {

// `trimmed` is a paragraph's text without white space at either end.
bool is_heading(std::u16string_view trimmed);

} // namespace velmora
