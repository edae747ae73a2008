// Named form fields (content controls, legacy form fields) whose shown text varies: the rule
// that names them keeps working however the layout around them moves. Each stands in the order
// where the first document shows its text.

#include <limits>

#include "suggest/places.h"

namespace velmora::suggest {
namespace {

Order order_of(const DocumentView& view, const FieldView& field) {
    const int section = section_of(field.where);
    if (!field.text.isEmpty()) {
        const QStringList& flow = view.flow(field.where);
        for (int p = 0; p < flow.size(); ++p) {
            if (flow.at(p).contains(field.text)) {
                // Paragraphs get odd numbers and tables even ones, so a table slots between its
                // neighbours: with 3 paragraphs before it, it gets 6, between 5 for index 2 and 7
                // for index 3.
                return Order{section, 2 * p + 1, 0, 0, 0, 0};
            }
        }
        // Only the body has tables here, so for other ranges the loop does not run. The t + 1
        // tells apart tables with no paragraph between them.
        for (int t = 0; field.where == SearchIn::BODY && t < view.tables.size(); ++t) {
            for (const OutlineRow& row : view.tables.at(t).table.rows) {
                for (const OutlineCell& cell : row.cells) {
                    if (cell.text.contains(field.text)) {
                        return Order{section,     2 * view.tables.at(t).paragraphs_before,
                                     t + 1,       row.row,
                                     cell.column, 0};
                    }
                }
            }
        }
    }
    // A field whose text is empty or not found gets the largest number, after the positions found
    // in its section.
    return Order{section, std::numeric_limits<int>::max(), 0, 0, 0, 0};
}

const FieldView* field_named(const DocumentView& view, const FieldView& like) {
    for (const FieldView& f : view.fields) {
        if (f.name == like.name && f.where == like.where) {
            return &f;
        }
    }
    return nullptr;
}

} // namespace

// The first document's fields lead, so views must not be empty, and a field that document lacks
// gives no place.
void find_field_places(const Views& views, std::vector<Place>& out) {
    for (const FieldView& field : views.front()->fields) {
        std::vector<Value> values;
        for (const DocumentView* view : views) {
            const FieldView* same = field_named(*view, field);
            if (!same) {
                // Stopping early leaves fewer values than documents, which the size test below
                // turns into a skip: missing in the second of three, the field has 1 value against
                // 3.
                break;
            }
            values.push_back(Value::of_text(same->text));
        }
        if (values.size() != views.size() || !varies(values)) {
            continue;
        }
        ExtractRule rule;
        rule.type = RuleType::CONTENT_CONTROL;
        rule.keyword = field.name;
        rule.search_in = field.where;
        out.push_back(
            Place{order_of(*views.front(), field), field.name, {rule}, std::move(values)});
    }
}

} // namespace velmora::suggest
