#pragma once
// Stage 3 of a picture's way (pictures.h): every picture of a saved workbook in its own cell.
// libxlsxwriter computes a picture's "to" marker from the column widths and row heights it
// assumes, so a picture ends up spread over several cells; the anchor wanted is one whose
// "from" and "to" markers both lie in the picture's cell, the "to" marker offset by the display
// size, without editAs. A spreadsheet program then shows the picture at that size whatever the
// rows' heights. The drawing parts are written so (DrawingWriter); rewrite_anchors gives the
// same from a drawing part libxlsxwriter wrote with an anchor for each picture.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::xlsx {

// Gives the image relationship of the picture anchored at a cell (0-based column and row, as
// the anchor counts them), or nothing when there is no picture there.
using EmbedFor = std::function<std::optional<std::string>(long col, long row)>;

// The drawing part with every two-cell anchor rewritten: "to" = "from" cell + (cx, cy), the
// picture's extent (cx, cy), no editAs, and, when `embed_for` is given, its image relationship
// replaced by the one it gives. Nothing when the part is not shaped as expected.
std::optional<std::string> rewrite_anchors(std::string_view drawing_xml, long cx, long cy,
                                           const EmbedFor& embed_for = {});

// Where libxlsxwriter puts a picture it is given at a cell of a sheet of constant-memory rows,
// which it sizes all alike: the anchor's "from" cell (past any column of no width) and the
// offset from the sheet's top-left corner it writes beside the anchor, in EMU.
class SheetPositions {
public:
    // `column_widths`: the widths as libxlsxwriter is given them, by column from 0.
    explicit SheetPositions(const std::map<long, double>& column_widths);

    struct Position {
        long col = 0;
        long row = 0;
        long x = 0; // EMU, as written
        long y = 0;
    };
    Position at(long col, long row);

private:
    long pixels(long col) const;

    std::map<long, double> widths_;
    std::vector<long long> left_; // the pixels left of each column, as far as asked
};

// A drawing part written whole, anchor by anchor, in the shape libxlsxwriter gives it and with
// each anchor as the rewrite above leaves it: in its cell, of the display size (cx, cy).
class DrawingWriter {
public:
    DrawingWriter(long cx, long cy);
    // The `n`-th picture (from 1) at `at`, showing the image of relationship `embed`.
    void add(int n, const SheetPositions::Position& at, std::string_view embed);
    // The part so far, which is then dropped; after finish(), the rest of it.
    std::string take();
    void finish();

private:
    long cx_;
    long cy_;
    std::string out_;
};

} // namespace velmora::xlsx
