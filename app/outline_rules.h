#pragma once
// The rule that a click on a position of a document's outline proposes: the rule that takes
// that position's content, with a name for the user to confirm. Functions over the outline, so
// that the dialog only maps clicks to positions.

#include <optional>

#include "document_outline.h"
#include "extract_types.h"

namespace velmora {

// A CELL rule for the cell at `cell` of row `row` (both positions in the outline's lists,
// from 0), named after the label cell to its left or above it.
ExtractRule outline_cell_rule(const OutlineTable& table, int row, int cell);
// An IMAGE rule for the picture the cell shows: by the cell where the picture rule reaches it
// there, else by the picture's ordinal. Nothing for a cell without pictures.
std::optional<ExtractRule> outline_cell_picture_rule(const DocumentOutline& outline,
                                                     const OutlineTable& table, int row, int cell);
// A ROW rule, named after the row's first text.
ExtractRule outline_row_rule(const OutlineTable& table, int row);
ExtractRule outline_table_rule(const OutlineTable& table);
// An IMAGE rule by ordinal.
ExtractRule outline_picture_rule(const OutlinePicture& picture);
ExtractRule outline_control_rule(const OutlineControl& control);
// A line with a label and a separator ("工程名称：一号楼") gives a KEYWORD_AFTER rule with the
// label and its separator as the keyword; a heading, or a short line without a label, a
// PARAGRAPH rule for the paragraphs under it. A long line without a label gives nothing.
std::optional<ExtractRule> outline_paragraph_rule(const OutlineParagraph& paragraph);
// The same for a paragraph of the headers and footers or of the text boxes: the rule looks
// there (its 查找范围 is `where`).
std::optional<ExtractRule> outline_story_rule(const OutlineParagraph& paragraph, SearchIn where);

} // namespace velmora
