/*
 * Places sheets in order and counts results that did not fit, using one flag per result index so
 * that repeats add nothing.
 */
#include "workbook_model.h"

#include <algorithm>

namespace velmora::xlsx {

SheetGrid& WorkbookModel::create_sheet(const QString& title, int position) {
    // Clamping keeps the insertion point valid: with three sheets, -1 becomes 0 and 9 becomes 3,
    // the end.
    const auto at =
        std::clamp<std::ptrdiff_t>(position, 0, static_cast<std::ptrdiff_t>(sheets_.size()));
    auto it =
        sheets_.insert(sheets_.begin() + at,
                       std::make_unique<SheetGrid>(title, limits_.max_rows, limits_.max_columns));
    return **it;
}

void WorkbookModel::note_unwritten(int index) {
    if (index < 0) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (unwritten_.size() <= at) {
        unwritten_.resize(at + 1, false);
    }
    if (!unwritten_[at]) {
        unwritten_[at] = true;
        ++unwritten_count_;
    }
}

} // namespace velmora::xlsx
