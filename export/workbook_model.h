#pragma once
// The workbook being built: its sheets in order, each laid out in a SheetGrid.

#include <memory>
#include <vector>

#include <QString>

#include "sheet_grid.h"

namespace velmora::xlsx {

// The last row and column of the workbook's sheets: the spreadsheet's own, unless a test
// narrows them to reach the edges cheaply.
struct SheetLimits {
    int max_rows = kMaxRows;
    int max_columns = kMaxColumns;
};

class WorkbookModel {
public:
    explicit WorkbookModel(SheetLimits limits = {})
        : limits_(limits) {}

    // A new, empty sheet at `position` of the sheet order (0 = first; past the end = last).
    SheetGrid& create_sheet(const QString& title, int position);

    const std::vector<std::unique_ptr<SheetGrid>>& sheets() const { return sheets_; }

    // Notes that a sheet could not hold the result at `index` of the result list. A result
    // left out of both sheets counts once.
    void note_unwritten(int index);
    // The results some sheet could not hold.
    int unwritten_count() const { return unwritten_count_; }

private:
    std::vector<std::unique_ptr<SheetGrid>> sheets_;
    std::vector<bool> unwritten_;
    int unwritten_count_ = 0;
    SheetLimits limits_;
};

} // namespace velmora::xlsx
