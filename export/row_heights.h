#pragma once
// Rows a person can read. Spreadsheet programs do not resize rows when they open a file: a row
// keeps the height the file gives it, and a picture or a wrapped paragraph taller than its row
// covers the rows below. So a row that holds a picture is made tall enough for the whole
// picture, one whose wrapped text needs several lines gets the height of those lines, and the
// others keep the default height.

#include <QString>
#include <QStringView>

namespace velmora::xlsx {

class SheetGrid;

// Heights in points; widths in the spreadsheet's character unit, as stored: a column w wide is
// some 7w pixels, padding included, at the default font.
inline constexpr double kLinePoints = 15;       // one line of the 10-point font: the default row
inline constexpr double kPictureRowPoints = 72; // a picture of 90 pixels (67.5 points), whole
inline constexpr double kMaxRowPoints = 409;    // the most a row can have
inline constexpr double kDefaultColumnWidth = 8.43;
inline constexpr double kPictureColumnWidth = 18; // 126 pixels: a picture of 120, whole

// The columns a line of text takes: East Asian wide and fullwidth characters count two,
// combining marks none, every other character one.
int text_columns(QStringView line);

// The lines `text` needs in a wrapping cell `width` wide: each line break starts a line, and a
// line wider than the cell wraps onto as many more as it fills. Counting stops at `enough`.
int wrapped_lines(const QString& text, double width, int enough);

// Gives every row that holds a picture or wrapped text of several lines the height that shows
// it (at most kMaxRowPoints), and every column that holds a picture at least the picture's
// width. Run once a sheet's cells and widths are laid out.
void fit_rows_and_columns(SheetGrid& ws);

} // namespace velmora::xlsx
