/*
 * Stores a worksheet sparsely: one vector per row with just the cells created so far, and widths,
 * heights, links and pictures kept apart from them. cell() creates what is missing and find() only
 * looks; both rely on the column order that cell() maintains. Positions count from 1, the vectors
 * from 0.
 */
#include "sheet_grid.h"

#include <algorithm>

#include "cell_text.h"

namespace velmora::xlsx {

SheetGrid::SheetGrid(QString title, int max_rows, int max_columns)
    : title_(std::move(title))
    , max_rows_(max_rows)
    , max_columns_(max_columns) {}

bool SheetGrid::contains(int row, int col) const {
    return row >= 1 && col >= 1 && row <= max_rows_ && col <= max_columns_;
}

GridCell* SheetGrid::cell(int row, int col) {
    if (!contains(row, col)) {
        return nullptr;
    }
    // Asking for row 5 of an empty sheet makes five rows, four of them without cells. Growing
    // moves the row vectors but not their elements, so pointers to cells of other rows stay valid.
    if (rows_.size() < static_cast<std::size_t>(row)) {
        rows_.resize(static_cast<std::size_t>(row));
    }
    std::vector<GridCell>& cells = rows_[static_cast<std::size_t>(row - 1)];
    // Cells mostly come in column order: appending is the common case.
    auto it = cells.empty() || cells.back().col < col
                  ? cells.end()
                  : std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const GridCell& c, int v) { return c.col < v; });
    // With columns 1 and 3 present, asking for 2 finds 3 and inserts before it; asking for 3
    // returns that cell with its text and style.
    if (it == cells.end() || it->col != col) {
        GridCell c;
        c.col = col;
        it = cells.insert(it, std::move(c));
    }
    return &*it;
}

const GridCell* SheetGrid::find(int row, int col) const {
    if (row < 1 || static_cast<std::size_t>(row) > rows_.size()) {
        return nullptr;
    }
    const std::vector<GridCell>& cells = rows_[static_cast<std::size_t>(row - 1)];
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const GridCell& c, int v) { return c.col < v; });
    return it == cells.end() || it->col != col ? nullptr : &*it;
}

void SheetGrid::note_cut(int row, int col, CellStyle style_if_new) {
    // Must come before cell(), which creates the cell; only a new one takes `style_if_new`, so
    // existing content keeps its look.
    const bool existed = find(row, col) != nullptr;
    GridCell* c = cell(row, col);
    if (!c || c->cut_noted) {
        return;
    }
    if (!existed) {
        c->style = style_if_new;
    }
    c->text += text::cut_marker();
    c->cut_noted = true;
}

std::vector<std::vector<GridCell>> SheetGrid::take_rows() {
    // Leaves rows_ empty, so find() then returns nullptr; widths, heights, links and pictures
    // stay.
    return std::move(rows_);
}

void SheetGrid::set_column_width(int col, double width) {
    if (col >= 1 && col <= max_columns_) {
        widths_[col] = width;
    }
}

void SheetGrid::raise_row_height(int row, double points) {
    if (row < 1 || row > max_rows_) {
        return;
    }
    if (heights_.size() < static_cast<std::size_t>(row)) {
        heights_.resize(static_cast<std::size_t>(row), 0);
    }
    float& h = heights_[static_cast<std::size_t>(row - 1)];
    // Calls may come in any order, as the largest height wins: 72 and then 30 leaves 72.
    h = std::max(h, static_cast<float>(points));
}

bool SheetGrid::link_to_file(int row, int col, const QString& path, const QByteArray& url) {
    if (!contains(row, col) || links_.size() >= static_cast<std::size_t>(kMaxLinks)) {
        return false;
    }
    links_[{row, col}] = FileLink{path, url};
    return true;
}

void SheetGrid::freeze_panes(int top_row, int left_col) {
    frozen_ = std::make_pair(top_row, left_col);
}

void SheetGrid::add_picture(int row, int col, std::shared_ptr<const PreparedPicture> picture) {
    if (contains(row, col) && picture) {
        pictures_.push_back(PicturePlacement{row, col, std::move(picture)});
    }
}

} // namespace velmora::xlsx
