// Pictures outside tables, by the ordinal an IMAGE rule counts: one that differs between the
// documents is a field (a site photo); one that is the same everywhere (a logo) is not.

#include <algorithm>
#include <limits>

#include "suggest/places.h"

namespace velmora::suggest {

void find_picture_places(const Views& views, std::vector<Place>& out) {
    std::size_t count = std::numeric_limits<std::size_t>::max();
    for (const DocumentView* view : views) {
        count = std::min(count, view->pictures.size());
    }
    // A picture that some document shows in a cell is that cell's, taken by the cell's rule.
    std::vector<char> in_cell(count, 0);
    for (const DocumentView* view : views) {
        for (const TableView& table : view->tables) {
            for (const OutlineRow& row : table.table.rows) {
                for (const OutlineCell& cell : row.cells) {
                    for (const int ordinal : cell.pictures) {
                        if (static_cast<std::size_t>(ordinal) < count) {
                            in_cell[static_cast<std::size_t>(ordinal)] = 1;
                        }
                    }
                }
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<Value> values;
        for (const DocumentView* view : views) {
            values.push_back(Value::of_picture(view->pictures[i]));
        }
        if (in_cell[i] || !varies(values)) {
            continue;
        }
        ExtractRule rule;
        rule.type = RuleType::IMAGE;
        rule.image_index = static_cast<int>(i);
        // Where a picture stands among the paragraphs is not known: after the body's text.
        const Order order{0, std::numeric_limits<int>::max(), 0, 0, 0, static_cast<int>(i)};
        out.push_back(Place{order, QStringLiteral("图片"), {rule}, std::move(values)});
    }
}

} // namespace velmora::suggest
