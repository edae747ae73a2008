#pragma once
// One worksheet laid out in memory: texts with style flags, row heights, column widths, the
// frozen pane, the pictures and the links to files. libxlsxwriter fixes a cell's format when the
// cell is written and cannot put a sheet before another, so the exporter lays the whole workbook
// out here and writes it at the end.

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "cell_style.h"

namespace velmora::xlsx {

// The last row and column a spreadsheet program accepts (row 1,048,576 and column XFD).
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// A cell's link to a document: the path as its tip shows it, and the URL it opens.
struct FileLink {
    QString path;
    QByteArray url;

    bool operator==(const FileLink& o) const { return path == o.path && url == o.url; }
};

// The most links a sheet holds in spreadsheet programs.
inline constexpr int kMaxLinks = 65530;

struct PreparedPicture;

struct GridCell {
    int col = 0; // from 1
    CellStyle style;
    bool cut_noted = false;
    QString text;
};

struct PicturePlacement {
    int row = 0;
    int col = 0;
    std::shared_ptr<const PreparedPicture> picture;
};

class SheetGrid {
public:
    SheetGrid(QString title, int max_rows = kMaxRows, int max_columns = kMaxColumns);

    const QString& title() const { return title_; }
    int max_rows() const { return max_rows_; }
    int max_columns() const { return max_columns_; }
    bool contains(int row, int col) const;

    // The cell at (row, col), counted from 1, created empty when new; nullptr outside the
    // sheet. The pointer is valid until the next cell of that row is created.
    GridCell* cell(int row, int col);
    const GridCell* find(int row, int col) const;
    // Says in the cell at (row, col) that content was cut at the sheet's edge there: the cell's
    // text gets the cut marker once.
    void note_cut(int row, int col, CellStyle style_if_new = {});

    void set_column_width(int col, double width);
    // Makes row `row` at least `points` high; rows left alone keep the default height.
    void raise_row_height(int row, double points);
    // The cell at (row, col) links to the file at `path` by the file: URL `url`. False, and no
    // link, past the sheet's limit of links or outside the sheet.
    bool link_to_file(int row, int col, const QString& path, const QByteArray& url);
    // The top-left cell of the scrolling area: (2, 1) keeps row 1 in view.
    void freeze_panes(int top_row, int left_col);
    void add_picture(int row, int col, std::shared_ptr<const PreparedPicture> picture);

    // Row r (from 1) is rows()[r - 1], its cells in column order; rows past the last cell are
    // absent.
    const std::vector<std::vector<GridCell>>& rows() const { return rows_; }
    // Hands the cells over and leaves the sheet without cells: the writer frees each row once
    // it is written, so that a large sheet is not held twice.
    std::vector<std::vector<GridCell>> take_rows();
    const std::map<int, double>& column_widths() const { return widths_; }
    // Row r (from 1) is row_heights()[r - 1] points high; 0, or no entry, is the default.
    const std::vector<float>& row_heights() const { return heights_; }
    // The linked cells' files, by (row, col).
    const std::map<std::pair<int, int>, FileLink>& file_links() const { return links_; }
    const std::optional<std::pair<int, int>>& frozen_at() const { return frozen_; }
    const std::vector<PicturePlacement>& pictures() const { return pictures_; }

private:
    QString title_;
    int max_rows_;
    int max_columns_;
    // Cells row by row: no index beside them, since a sheet may hold hundreds of thousands.
    std::vector<std::vector<GridCell>> rows_;
    std::map<int, double> widths_;
    std::vector<float> heights_; // one float per row: a sheet may have a million rows
    std::map<std::pair<int, int>, FileLink> links_;
    std::optional<std::pair<int, int>> frozen_;
    std::vector<PicturePlacement> pictures_;
};

} // namespace velmora::xlsx
