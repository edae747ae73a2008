#pragma once
// Stage 3 of a picture's way (pictures.h): puts every picture of a saved workbook into its own
// cell. libxlsxwriter computes a picture's "to" marker from the column widths and row heights
// it assumes, so a picture ends up spread over several cells; the anchor wanted is one whose
// "from" and "to" markers both lie in the picture's cell, the "to" marker offset by the display
// size, without editAs. A spreadsheet program then shows the picture at that size whatever the
// rows' heights.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::xlsx {

// Gives the image relationship of the picture anchored at a cell (0-based column and row, as
// the anchor counts them), or nothing when there is no picture there.
using EmbedFor = std::function<std::optional<std::string>(long col, long row)>;

// The drawing part with every two-cell anchor rewritten: "to" = "from" cell + (cx, cy), the
// picture's extent (cx, cy), no editAs, and, when `embed_for` is given, its image relationship
// replaced by the one it gives. Nothing when the part is not shaped as expected.
std::optional<std::string> rewrite_anchors(std::string_view drawing_xml, long cx, long cy,
                                           const EmbedFor& embed_for = {});

// The same rewrite on a drawing part that streams by: each piece goes on to `out` with its
// complete anchors rewritten; an anchor cut by the end of a piece waits for the next one.
class AnchorStream {
public:
    using Sink = std::function<bool(std::string_view)>;
    AnchorStream(long cx, long cy, EmbedFor embed_for, Sink out);

    // False when the part is not shaped as expected or `out` fails.
    bool feed(std::string_view piece);
    bool finish();

private:
    long cx_;
    long cy_;
    EmbedFor embed_for_;
    Sink out_;
    std::string pending_;
};

} // namespace velmora::xlsx
