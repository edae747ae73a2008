// The body's tables, by the numbers the rules count. A table whose length differs between the
// documents is a list: one rule takes it whole. In a table of one shape, a cell whose text or
// picture varies is a field when a constant label names it: the cell to its left, else the
// cell heading its column.

#include "suggest/places.h"

namespace velmora::suggest {
namespace {

const OutlineCell* cell_at(const OutlineTable& table, int row, int column) {
    if (row < 0 || row >= table.rows.size()) {
        return nullptr;
    }
    for (const OutlineCell& c : table.rows.at(row).cells) {
        if (c.column == column) {
            return &c;
        }
    }
    return nullptr;
}

// The same cell in every document: at the reference cell's row and column, with its span.
std::vector<const OutlineCell*> aligned(const Views& views, int t, int row,
                                        const OutlineCell& reference) {
    std::vector<const OutlineCell*> cells;
    for (const DocumentView* view : views) {
        const OutlineCell* c = cell_at(view->tables.at(t).table, row, reference.column);
        if (!c || c->span != reference.span || c->continues_above != reference.continues_above) {
            return {};
        }
        cells.push_back(c);
    }
    return cells;
}

// The name a cell gives when it is the same in every document and reads as a label.
std::optional<QString> label_of(const Views& views, int t, int row, const OutlineCell& reference) {
    const std::vector<const OutlineCell*> cells = aligned(views, t, row, reference);
    for (const OutlineCell* c : cells) {
        if (c->text != reference.text) {
            return std::nullopt;
        }
    }
    const QString name = name_from_label(reference.text);
    if (cells.empty() || !is_label_like(name)) {
        return std::nullopt;
    }
    return name;
}

// Whether the table's first row heads its columns: two cells or more, each a constant label.
bool has_header_row(const Views& views, int t) {
    const OutlineTable& table = views.front()->tables.at(t).table;
    if (table.rows.size() < 2 || table.rows.first().cells.size() < 2) {
        return false;
    }
    for (const OutlineCell& head : table.rows.first().cells) {
        if (!label_of(views, t, 0, head)) {
            return false;
        }
    }
    return true;
}

// The label to a cell's left, else its column's heading. Under a header row, a constant cell
// to the left that is not the row's first is a value that happens to repeat ("≤5mm" under
// "标准"): the column's heading names the cell then, after the row's own label when it has one.
std::optional<QString> label_beside(const Views& views, int t, bool header_row, int row, int k) {
    const OutlineRow& cells = views.front()->tables.at(t).table.rows.at(row);
    const std::optional<QString> left =
        k > 0 ? label_of(views, t, row, cells.cells.at(k - 1)) : std::nullopt;
    if (row == 0 || (left && k == 1)) {
        return left;
    }
    std::optional<QString> head;
    const int column = cells.cells.at(k).column;
    for (const OutlineCell& h : views.front()->tables.at(t).table.rows.first().cells) {
        if (h.column <= column && column < h.column + h.span) {
            head = label_of(views, t, 0, h);
        }
    }
    if (!head) {
        return left;
    }
    if (!header_row) {
        return left ? left : head;
    }
    const std::optional<QString> row_label = label_of(views, t, row, cells.cells.first());
    return row_label ? *row_label + QLatin1Char(' ') + *head : head;
}

// The line before the table in every document, else a title row spanning the table.
QString table_name(const Views& views, int t) {
    QString before;
    for (std::size_t d = 0; d < views.size(); ++d) {
        const QStringList& paragraphs = views[d]->paragraphs;
        QString line;
        for (int p = views[d]->tables.at(t).paragraphs_before - 1; p >= 0 && line.isEmpty(); --p) {
            line = paragraphs.at(p);
        }
        if (d > 0 && line != before) {
            before.clear();
            break;
        }
        before = line;
    }
    const QString caption = name_from_label(before);
    if (is_label_like(caption)) {
        return caption;
    }
    const OutlineTable& table = views.front()->tables.at(t).table;
    if (!table.rows.isEmpty() && table.rows.first().cells.size() == 1) {
        if (std::optional<QString> title =
                label_of(views, t, 0, table.rows.first().cells.first())) {
            return *title;
        }
    }
    return QStringLiteral("表格%1").arg(t + 1);
}

ExtractRule at_cell(RuleType type, int t, int row, int column) {
    ExtractRule rule;
    rule.type = type;
    rule.table_index = t + 1;
    rule.row = row + 1;
    rule.column = column;
    return rule;
}

void add_cell_places(const Views& views, int t, bool header_row, int row, int k,
                     std::vector<Place>& out) {
    const DocumentView& reference = *views.front();
    const OutlineCell& cell = reference.tables.at(t).table.rows.at(row).cells.at(k);
    const std::vector<const OutlineCell*> cells = aligned(views, t, row, cell);
    if (cell.continues_above || cells.empty()) {
        return;
    }
    const Order order{0, 2 * reference.tables.at(t).paragraphs_before, t + 1, row + 1, cell.column,
                      0};
    QStringList texts;
    std::vector<Value> values;
    std::vector<Value> pictures;
    for (std::size_t d = 0; d < views.size(); ++d) {
        texts << cells[d]->text;
        values.push_back(Value::of_text(cells[d]->text));
        pictures.push_back(Value::of_picture(views[d]->cell_picture(*cells[d])));
    }
    const std::optional<QString> label = label_beside(views, t, header_row, row, k);
    // "检查人：张三" in one cell: its label is its own, the keyword rule takes the value alone.
    if (varies(values) && !add_line_places(texts, SearchIn::BODY, order, {}, out) && label) {
        out.push_back(Place{
            order, *label, {at_cell(RuleType::CELL, t, row, cell.column)}, std::move(values)});
    }
    if (varies(pictures)) {
        Place place{order,
                    label.value_or(QStringLiteral("图片")),
                    {at_cell(RuleType::IMAGE, t, row, cell.column)},
                    std::move(pictures)};
        place.order.part = 1;
        out.push_back(std::move(place));
    }
}

} // namespace

void find_table_places(const Views& views, std::vector<Place>& out) {
    const DocumentView& reference = *views.front();
    for (int t = 0; t < reference.tables.size(); ++t) {
        std::vector<Value> lengths;
        for (const DocumentView* view : views) {
            lengths.push_back(Value::of_table(view->tables.at(t).row_count));
        }
        if (varies(lengths)) {
            ExtractRule whole;
            whole.type = RuleType::TABLE;
            whole.table_index = t + 1;
            out.push_back(
                Place{Order{0, 2 * reference.tables.at(t).paragraphs_before, t + 1, 0, 0, 0},
                      table_name(views, t),
                      {whole},
                      std::move(lengths)});
            continue;
        }
        const OutlineTable& table = reference.tables.at(t).table;
        const bool header_row = has_header_row(views, t);
        for (int row = 0; row < table.rows.size(); ++row) {
            for (int k = 0; k < table.rows.at(row).cells.size(); ++k) {
                add_cell_places(views, t, header_row, row, k, out);
            }
        }
    }
}

} // namespace velmora::suggest
