#pragma once
// Puts every picture of a saved workbook into its own cell. libxlsxwriter computes a picture's
// "to" marker from the column widths and row heights it assumes, so a picture ends up spread
// over several cells; the anchor wanted is one whose "from" and "to" markers both lie in the
// picture's cell, the "to" marker offset by the display size, without editAs. A spreadsheet
// program then shows the picture at that size whatever the rows' heights.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::xlsx {

// Display size of a picture in EMU (9525 per pixel): 120 × 90 pixels.
inline constexpr long kPictureWidthEmu = 1143000;
inline constexpr long kPictureHeightEmu = 857250;

// A picture's cell (0-based, as the anchor counts) and the relationship of its image.
struct AnchorRef {
    long col = 0;
    long row = 0;
    std::string embed;
};

// The drawing part with every two-cell anchor rewritten: "to" = "from" cell + (cx, cy), the
// picture's extent (cx, cy), no editAs. Nothing when the part is not shaped as expected. The
// anchors' cells and images are added to `refs` when it is given.
std::optional<std::string> rewrite_anchors(std::string_view drawing_xml, long cx, long cy,
                                           std::vector<AnchorRef>* refs = nullptr);

} // namespace velmora::xlsx
