/*
 * Builds the rule panel and keeps its list in step with the session, which holds the rules.
 * Deleting, clearing and moving go to the session rather than to the list, and refresh draws the
 * rows anew when rules_changed arrives. Rows stand in the order of the session's rules, so a row
 * number serves directly as a rule's index. The session's mode decides whether the editor or the
 * template row shows above the list.
 */
#include "rule_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "prompts.h"
#include "rule_editor.h"
#include "rule_types_ui.h"
#include "template_row.h"

namespace velmora {
namespace {

// The note in a row says where the rule looks: a table rule with the list 1, 3 gets "表格[1, 3]", a
// cell or row rule on table 2 gets "表格2". A rule that searches the body gets no note, so that only
// the other places stand out.
QString rule_row_text(const ExtractRule& rule) {
    QString note;
    const bool table_like =
        rule.type == RuleType::CELL || rule.type == RuleType::ROW || rule.type == RuleType::TABLE;
    if (rule.type == RuleType::TABLE && rule.table_indices && !rule.table_indices->isEmpty()) {
        QStringList numbers;
        for (int n : *rule.table_indices) {
            numbers << QString::number(n);
        }
        note = QStringLiteral("表格[%1]").arg(numbers.join(QStringLiteral(", ")));
    } else if (table_like) {
        note = QStringLiteral("表格%1").arg(rule.table_index);
    } else if (reads_search_in(rule.type) && rule.search_in != SearchIn::BODY) {
        note = search_in_text(rule.search_in);
    }
    // One-pass arg: a name holding "%1" stays as typed.
    const QString label = rule_type_label(rule.type);
    return note.isEmpty() ? QStringLiteral("%1 (%2)").arg(rule.name, label)
                          : QStringLiteral("%1 (%2 - %3)").arg(rule.name, label, note);
}

QPushButton* button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

RulePanel::RulePanel(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent)
    : QGroupBox(QStringLiteral("规则管理器"), parent)
    , session_(session)
    , prompts_(prompts)
    , runs_(runs) {
    auto* layout = new QVBoxLayout(this);
    template_row_ = new TemplateRow(session, prompts, runs);
    layout->addWidget(template_row_);
    editor_ = new RuleEditor(session, prompts);
    layout->addWidget(editor_);
    layout->addWidget(new QLabel(QStringLiteral("已添加的提取规则:")));

    rule_list_ = new QListWidget;
    rule_list_->setObjectName(QStringLiteral("rule_list"));
    // As low as the file list's: see FilePanel.
    rule_list_->setMinimumHeight(120);
    layout->addWidget(rule_list_);

    auto* buttons = new QHBoxLayout;
    auto* up = button(QStringLiteral("上移"), "rule_up");
    connect(up, &QPushButton::clicked, this, &RulePanel::move_rule_up);
    auto* down = button(QStringLiteral("下移"), "rule_down");
    connect(down, &QPushButton::clicked, this, &RulePanel::move_rule_down);
    auto* remove = button(QStringLiteral("删除"), "rule_delete");
    connect(remove, &QPushButton::clicked, this, &RulePanel::delete_rule);
    auto* clear = button(QStringLiteral("清空"), "rule_clear");
    connect(clear, &QPushButton::clicked, this, &RulePanel::clear_rules);
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addWidget(remove);
    buttons->addWidget(clear);

    // On the same row, set a little apart: a second row would push the picture editor's
    // fields past the bottom of a window at its start size.
    buttons->addSpacing(12);
    auto* save = button(QStringLiteral("保存规则"), "save_rules");
    connect(save, &QPushButton::clicked, this, &RulePanel::save_rules);
    auto* load = button(QStringLiteral("加载规则"), "load_rules");
    connect(load, &QPushButton::clicked, this, &RulePanel::load_rules);
    buttons->addWidget(save);
    buttons->addWidget(load);
    layout->addLayout(buttons);

    connect(&session_, &Session::rules_changed, this, &RulePanel::refresh);
    connect(&session_, &Session::mode_changed, this, &RulePanel::show_mode);
    connect(template_row_, &TemplateRow::says, this, &RulePanel::says);
    // The connection above brings only later changes of mode, so the first state is set here;
    // without this call neither the editor nor the template row would be hidden at the start.
    show_mode(session_.mode());
}

QStringList RulePanel::rows() const {
    QStringList out;
    for (int i = 0; i < rule_list_->count(); ++i) {
        out << rule_list_->item(i)->text();
    }
    return out;
}

int RulePanel::current_row() const {
    return rule_list_->currentRow();
}

void RulePanel::set_current_row(int row) {
    rule_list_->setCurrentRow(row);
}

void RulePanel::lock_for_run(bool locked) {
    if (locked) {
        lock_.lock({this});
    } else {
        lock_.unlock();
    }
}

void RulePanel::show_mode(Session::Mode mode) {
    const bool custom = mode == Session::Mode::Custom;
    editor_->setVisible(custom);
    template_row_->setVisible(!custom);
}

void RulePanel::refresh() {
    // clear() drops the current row as well, so whoever wants to keep one has to set it again
    // after the redraw.
    rule_list_->clear();
    for (const ExtractRule& rule : session_.rules()) {
        rule_list_->addItem(rule_row_text(rule));
    }
}

void RulePanel::delete_rule() {
    // currentRow() is -1 while no row is current, and that value goes to the session as it is.
    session_.remove_rule(rule_list_->currentRow());
}

void RulePanel::clear_rules() {
    const int listed = session_.rules().size();
    // An empty list is cleared without a question; otherwise a refusal leaves the rules untouched.
    if (listed > 0 &&
        !prompts_.question(QStringLiteral("清空规则"),
                           QStringLiteral("从列表中移除全部 %1 个规则吗？").arg(listed),
                           QStringLiteral("清空"), QStringLiteral("取消"))) {
        return;
    }
    session_.clear_rules();
}

void RulePanel::move_rule_up() {
    move_rule(-1);
}

void RulePanel::move_rule_down() {
    move_rule(1);
}

void RulePanel::move_rule(int by) {
    // The row is read before the move, because the redraw forgets it, and set again only once the
    // session reports success. Moving row 2 by -1 makes row 1 current; when the session returns
    // false, nothing is selected anew. This counts on refresh having run by the time move_rule
    // returns, as it has when rules_changed is emitted within that call on the same thread: a
    // later redraw would lose the selection.
    const int row = rule_list_->currentRow();
    // The list is drawn again: the rule that moved stays the current one.
    if (session_.move_rule(row, by)) {
        rule_list_->setCurrentRow(row + by);
    }
}

} // namespace velmora
