// Adding rules from the editor's fields and filling the fields from a rule, and the rule list:
// redraw, delete, clear, move.

#include "ui_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStringList>

#include "prompts.h"
#include "rule_types_ui.h"
#include "text_util.h"

namespace velmora {
namespace {

// Turns the editor's fields into rules and back, and keeps the visible list in step with `rules`.
// Each change edits `rules` first, then redraws the whole list from it, so a row number in the
// list is also the index into `rules`. Changes end in inputs_changed, which marks results already
// in the table as outdated. fill_editor works the other way, from a rule to the fields, and leaves
// `rules` alone.
QString rule_row_text(const ExtractRule& rule) {
    QString note;
    const bool table_like =
        rule.type == RuleType::CELL || rule.type == RuleType::ROW || rule.type == RuleType::TABLE;
    // Only a table rule can carry a list of tables: 1, 2 and 3 give "表格[1, 2, 3]". With no list,
    // or an empty one, it falls through to the single number, as cell and row rules do.
    if (rule.type == RuleType::TABLE && rule.table_indices && !rule.table_indices->isEmpty()) {
        QStringList numbers;
        for (int n : *rule.table_indices) {
            numbers << QString::number(n);
        }
        note = QStringLiteral("表格[%1]").arg(numbers.join(QStringLiteral(", ")));
    } else if (table_like) {
        note = QStringLiteral("表格%1").arg(rule.table_index);
    } else if (reads_search_in(rule.type) && rule.search_in != SearchIn::BODY) {
        // The body is the default range, so a row names only a different one.
        note = search_in_text(rule.search_in);
    }
    // One-pass arg: a name holding "%1" stays as typed.
    const QString label = rule_type_label(rule.type);
    return note.isEmpty() ? QStringLiteral("%1 (%2)").arg(rule.name, label)
                          : QStringLiteral("%1 (%2 - %3)").arg(rule.name, label, note);
}

} // namespace

// Only the fields that the chosen type reads go into the rule; the others keep the defaults of
// ExtractRule.
void MainWindow::add_rule() {
    const std::optional<RuleType> type = chosen_rule_type();
    const QString name = text::trim(rule_name->text());
    if (name.isEmpty()) {
        prompts->warning(QStringLiteral("提示"), QStringLiteral("请输入规则名称"));
        return;
    }
    if (!type) {
        return;
    }

    ExtractRule rule;
    rule.name = name;
    rule.type = *type;
    if (reads_search_in(rule.type)) {
        rule.search_in = search_in_at(search_in_combo->currentIndex()).value_or(SearchIn::BODY);
    }
    switch (rule.type) {
    case RuleType::KEYWORD_AFTER:
    case RuleType::PARAGRAPH:
    case RuleType::CONTENT_CONTROL:
        // Unlike the name, keywords are stored untrimmed, so spaces typed at either end stay part
        // of them.
        rule.keyword = keyword1->text();
        break;
    case RuleType::KEYWORD_BETWEEN:
        rule.keyword = keyword1->text();
        rule.keyword2 = keyword2->text();
        break;
    case RuleType::CELL:
        // A cell or row rule works on one table: the pair's list of numbers is dropped and only
        // its single number kept.
        rule.table_index = parse_table_indices(table_index->text()).second;
        rule.row = row_index->value();
        rule.column = col_index->value();
        break;
    case RuleType::ROW:
        rule.table_index = parse_table_indices(table_index->text()).second;
        rule.row = row_index->value();
        break;
    case RuleType::TABLE: {
        const auto [numbers, first] = parse_table_indices(table_index->text());
        rule.table_index = first;
        // One number is held by table_index alone; the list is set from two numbers up.
        if (numbers.size() > 1) {
            rule.table_indices = numbers;
        }
        break;
    }
    case RuleType::IMAGE:
        // Only this branch sets the column, and fill_editor later tells the two kinds of picture
        // rule apart by it.
        if (chosen_picture_mode() == PictureMode::BY_POSITION) {
            rule.table_index = image_table->value();
            rule.row = image_row->value();
            rule.column = image_col->value();
        } else {
            rule.image_index = image_index->value();
        }
        break;
    case RuleType::PLACEHOLDER:
        break; // only templates make placeholder rules
    }

    rules.append(rule);
    update_rule_list();
    inputs_changed();
    // Only the texts are cleared; type, range and numbers stay for the next rule.
    rule_name->clear();
    keyword1->clear();
    keyword2->clear();
}

// Returns false, with no field changed, for a type that the combo does not offer.
bool MainWindow::fill_editor(const ExtractRule& rule) {
    const std::optional<int> position = rule_type_position(rule.type);
    if (!position) {
        return false;
    }
    // A changed index runs on_rule_type_changed through the combo's signal, which shows the fields
    // of this type.
    rule_type_combo->setCurrentIndex(*position);
    rule_name->setText(rule.name);
    if (reads_search_in(rule.type)) {
        search_in_combo->setCurrentIndex(search_in_position(rule.search_in));
    }
    switch (rule.type) {
    case RuleType::KEYWORD_AFTER:
    case RuleType::PARAGRAPH:
    case RuleType::CONTENT_CONTROL:
        keyword1->setText(rule.keyword);
        break;
    case RuleType::KEYWORD_BETWEEN:
        keyword1->setText(rule.keyword);
        keyword2->setText(rule.keyword2);
        break;
    case RuleType::CELL:
    case RuleType::ROW:
    case RuleType::TABLE: {
        QStringList numbers;
        if (rule.type == RuleType::TABLE && rule.table_indices) {
            for (int n : *rule.table_indices) {
                numbers << QString::number(n);
            }
        }
        // Written in the form add_rule parses: a list of 1, 2, 3 becomes "1,2,3", a rule without
        // one its single number.
        table_index->setText(numbers.isEmpty() ? QString::number(rule.table_index)
                                               : numbers.join(QLatin1Char(',')));
        if (rule.type != RuleType::TABLE) {
            // A spin box clamps to its range, here 1 to 1000.
            row_index->setValue(rule.row);
        }
        if (rule.type == RuleType::CELL && rule.column) {
            col_index->setValue(*rule.column);
        }
        break;
    }
    case RuleType::IMAGE: {
        // The cell wins over the number, as in extraction.
        const bool by_position = rule.column.has_value();
        image_mode->setCurrentIndex(
            picture_mode_position(by_position ? PictureMode::BY_POSITION : PictureMode::BY_NUMBER));
        if (by_position) {
            image_table->setValue(rule.table_index);
            image_row->setValue(rule.row);
            image_col->setValue(*rule.column);
        } else if (rule.image_index) {
            image_index->setValue(*rule.image_index);
        }
        break;
    }
    case RuleType::PLACEHOLDER:
        break; // not offered, refused above
    }
    return true;
}

// Clearing also drops the current row, so a caller that wants one must set it again afterwards.
void MainWindow::update_rule_list() {
    rule_list->clear();
    for (const ExtractRule& rule : rules) {
        rule_list->addItem(rule_row_text(rule));
    }
}

void MainWindow::delete_rule() {
    // currentRow is -1 when no row is current.
    const int row = rule_list->currentRow();
    if (row < 0 || row >= rules.size()) {
        return;
    }
    rules.removeAt(row);
    update_rule_list();
    inputs_changed();
}

void MainWindow::clear_rules() {
    // Read before the clear: emptying a list that is already empty changes no input and leaves the
    // status line alone.
    const bool had_rules = !rules.isEmpty();
    rules.clear();
    update_rule_list();
    if (had_rules) {
        inputs_changed();
    }
}

void MainWindow::move_rule_up() {
    const int row = rule_list->currentRow();
    if (row <= 0 || row >= rules.size()) {
        return;
    }
    rules.swapItemsAt(row, row - 1);
    update_rule_list();
    // The moved rule becomes current again, so repeated clicks carry the same rule further up.
    rule_list->setCurrentRow(row - 1);
    inputs_changed();
}

void MainWindow::move_rule_down() {
    const int row = rule_list->currentRow();
    // The last row has nothing below it: with 3 rules, row 2 gives 2 + 1 >= 3 and stays.
    if (row < 0 || row + 1 >= rules.size()) {
        return;
    }
    rules.swapItemsAt(row, row + 1);
    update_rule_list();
    rule_list->setCurrentRow(row + 1);
    inputs_changed();
}

} // namespace velmora
