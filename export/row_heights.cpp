/*
 * Estimates how many lines wrapped text takes in its column and sets row heights to suit. Text is
 * measured in text columns, split at line breaks and divided by what a line of the cell holds.
 * Pictures are handled before text, because they can widen a column and the line counts depend on
 * the final widths.
 */
#include "row_heights.h"

#include <algorithm>
#include <cmath>

#include "sheet_grid.h"

namespace velmora::xlsx {
namespace {

bool is_wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool wraps(Alignment a) {
    return a == Alignment::TextWrap || a == Alignment::WrapOnly;
}

// What one line of a cell `width` wide holds, in text columns: the width less a column for the
// cell's padding and for words that wrap before the edge.
int line_capacity(double width) {
    // At least 1, since wrapped_lines divides by it: a width of 1.5 would otherwise give 0.
    return std::max(1, static_cast<int>(std::floor(width)) - 1);
}

} // namespace

int text_columns(QStringView line) {
    int columns = 0;
    const int n = line.size();
    for (int i = 0; i < n; ++i) {
        char32_t c = line.at(i).unicode();
        // A surrogate pair is measured as one character; an unpaired half counts as one column.
        if (QChar::isHighSurrogate(c) && i + 1 < n && line.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
            ++i;
        }
        const QChar::Category category = QChar::category(static_cast<uint>(c));
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) {
            continue;
        }
        columns += is_wide(c) ? 2 : 1;
    }
    return columns;
}

// Each paragraph's columns are divided by the capacity, rounding up: at width 20 the capacity is
// 19, so 40 columns take (40 + 18) / 19 = 3 lines. An empty paragraph still takes one, so "a\n"
// gives 2. Counting stops at `enough`, which bounds the work on long text.
int wrapped_lines(const QString& text, double width, int enough) {
    const int capacity = line_capacity(width);
    int lines = 0;
    int start = 0;
    while (lines < enough) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            end = text.size();
        }
        const int columns = text_columns(QStringView(text).mid(start, end - start));
        lines += std::max(1, (columns + capacity - 1) / capacity);
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    return std::min(lines, enough);
}

void fit_rows_and_columns(SheetGrid& ws) {
    const auto width_of = [&ws](int col) {
        const auto it = ws.column_widths().find(col);
        return it == ws.column_widths().end() ? kDefaultColumnWidth : it->second;
    };
    for (const PicturePlacement& p : ws.pictures()) {
        if (width_of(p.col) < kPictureColumnWidth) {
            ws.set_column_width(p.col, kPictureColumnWidth);
        }
        ws.raise_row_height(p.row, kPictureRowPoints);
    }
    // One line more than the tallest row holds: a count that reaches it is cut to kMaxRowPoints
    // below, so counting further would change nothing.
    const int enough = static_cast<int>(kMaxRowPoints / kLinePoints) + 1;
    const auto& rows = ws.rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int lines = 1;
        for (const GridCell& c : rows[r]) {
            if (wraps(c.style.alignment) && !c.text.isEmpty()) {
                lines = std::max(lines, wrapped_lines(c.text, width_of(c.col), enough));
            }
        }
        if (lines > 1) {
            // Rows are numbered from 1 here, but indexed from 0 in `rows`.
            ws.raise_row_height(static_cast<int>(r) + 1,
                                std::min(kMaxRowPoints, lines * kLinePoints));
        }
    }
}

} // namespace velmora::xlsx
