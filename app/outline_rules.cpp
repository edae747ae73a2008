#include "outline_rules.h"

#include "text_util.h"

namespace velmora {
namespace {

// A label is a short text: a longer one is a value or a sentence.
constexpr int kMaxLabelLength = 20;

ExtractRule typed(RuleType type, const QString& name) {
    ExtractRule rule;
    rule.type = type;
    rule.name = name;
    return rule;
}

// The text as a name: without the separators and white space around it; empty when it is no
// label (empty or too long).
QString as_label(const QString& text) {
    QString label = text::trim(text);
    while (!label.isEmpty() &&
           (text::is_separator(label.back().unicode()) || text::is_white(label.back().unicode()))) {
        label.chop(1);
    }
    label = text::to_qstring(text::drop_leading_separators(text::view(label)));
    if (label.contains(QLatin1Char('\n')) ||
        text::code_point_count(text::view(label)) > kMaxLabelLength) {
        return {};
    }
    return label;
}

// The cell of a row that covers a grid position.
const OutlineCell* cell_at(const OutlineRow& row, int column) {
    for (const OutlineCell& c : row.cells) {
        if (c.column <= column && column < c.column + c.span) {
            return &c;
        }
    }
    return nullptr;
}

// The label of a cell: the text of the cell to its left, else of the cell above it (past the
// rows a vertical merge covers).
QString cell_label(const OutlineTable& table, int row, int cell) {
    const OutlineRow& r = table.rows.at(row);
    if (cell > 0) {
        const OutlineCell& left = r.cells.at(cell - 1);
        const QString label = left.pictures.isEmpty() ? as_label(left.text) : QString();
        if (!label.isEmpty()) {
            return label;
        }
    }
    const int column = r.cells.at(cell).column;
    for (int below = row; below > 0; --below) {
        const OutlineCell* up = cell_at(table.rows.at(below - 1), column);
        if (!up) {
            break;
        }
        const OutlineCell* here = cell_at(table.rows.at(below), column);
        if (here && here->continues_above) {
            continue; // the same merged cell goes on above
        }
        return up->pictures.isEmpty() ? as_label(up->text) : QString();
    }
    return {};
}

QString position_name(const OutlineTable& table, int row, int column) {
    return QStringLiteral("表格%1第%2行第%3列").arg(table.index).arg(row).arg(column);
}

} // namespace

ExtractRule outline_cell_rule(const OutlineTable& table, int row, int cell) {
    const OutlineRow& r = table.rows.at(row);
    const OutlineCell& c = r.cells.at(cell);
    QString name = cell_label(table, row, cell);
    if (name.isEmpty()) {
        name = position_name(table, r.row, c.column);
    }
    ExtractRule rule = typed(RuleType::CELL, name);
    rule.table_index = table.index;
    rule.row = r.row;
    rule.column = c.column;
    return rule;
}

std::optional<ExtractRule> outline_cell_picture_rule(const DocumentOutline& outline,
                                                     const OutlineTable& table, int row, int cell) {
    const OutlineRow& r = table.rows.at(row);
    const OutlineCell& c = r.cells.at(cell);
    if (c.pictures.isEmpty()) {
        return std::nullopt;
    }
    const CellPosition here{table.index, r.row, c.column};
    for (const int ordinal : c.pictures) {
        const OutlinePicture& picture = outline.pictures.at(ordinal);
        if (picture.cell && *picture.cell == here) {
            QString name = cell_label(table, row, cell);
            ExtractRule rule = typed(RuleType::IMAGE,
                                     name.isEmpty() ? QStringLiteral("图片%1").arg(ordinal) : name);
            rule.table_index = here.table;
            rule.row = here.row;
            rule.column = here.column;
            return rule;
        }
    }
    // The picture rule reaches no picture of this cell here (its first drawing cannot be read,
    // or the cell lies past the grid): the first picture by its number.
    return outline_picture_rule(outline.pictures.at(c.pictures.first()));
}

ExtractRule outline_row_rule(const OutlineTable& table, int row) {
    const OutlineRow& r = table.rows.at(row);
    QString name;
    for (const OutlineCell& c : r.cells) {
        name = as_label(c.text);
        if (!name.isEmpty()) {
            break;
        }
    }
    if (name.isEmpty()) {
        name = QStringLiteral("表格%1第%2行").arg(table.index).arg(r.row);
    }
    ExtractRule rule = typed(RuleType::ROW, name);
    rule.table_index = table.index;
    rule.row = r.row;
    return rule;
}

ExtractRule outline_table_rule(const OutlineTable& table) {
    ExtractRule rule = typed(RuleType::TABLE, QStringLiteral("表格%1").arg(table.index));
    rule.table_index = table.index;
    return rule;
}

ExtractRule outline_picture_rule(const OutlinePicture& picture) {
    ExtractRule rule = typed(RuleType::IMAGE, QStringLiteral("图片%1").arg(picture.index));
    rule.image_index = picture.index;
    return rule;
}

ExtractRule outline_control_rule(const OutlineControl& control) {
    ExtractRule rule = typed(RuleType::CONTENT_CONTROL, control.name);
    rule.keyword = control.name;
    return rule;
}

std::optional<ExtractRule> outline_paragraph_rule(const OutlineParagraph& paragraph) {
    const QString& text = paragraph.text;
    int separator = -1;
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) == QChar(0xFF1A) || text.at(i) == QLatin1Char(':')) {
            separator = i;
            break;
        }
    }
    const QString label = separator > 0 ? as_label(text.left(separator)) : QString();
    const bool has_value =
        separator > 0 &&
        !text::drop_leading_separators(text::trim(text::view(text).substr(separator + 1))).empty();
    const auto keyword_after = [&] {
        ExtractRule rule = typed(RuleType::KEYWORD_AFTER, label);
        rule.keyword = text.left(separator + 1);
        return rule;
    };
    if (!label.isEmpty() && (has_value || !paragraph.heading)) {
        return keyword_after();
    }
    if (paragraph.heading || (!text.isEmpty() && !as_label(text).isEmpty())) {
        const QString name = as_label(text);
        ExtractRule rule = typed(RuleType::PARAGRAPH, name.isEmpty() ? text : name);
        rule.keyword = text;
        return rule;
    }
    return std::nullopt;
}

std::optional<ExtractRule> outline_story_rule(const OutlineParagraph& paragraph, SearchIn where) {
    std::optional<ExtractRule> rule = outline_paragraph_rule(paragraph);
    if (rule) {
        rule->search_in = where;
    }
    return rule;
}

} // namespace velmora
