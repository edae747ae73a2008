/*
 * Builds the dialog that lists suggested rules in a table and gives back the ones left ticked. The
 * constructor copies each rule into rules_ and fills the table row of the same index, and
 * chosen_rules later pairs them by that index to merge the tick and the edited name into the rule.
 * Type, place and value cells cannot be edited, so only the name column carries user input. Each
 * item change runs show_add_enabled, which keeps the add button in step with the ticks.
 */
#include "suggest_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "word_document.h"

namespace velmora {
namespace {

// The values are the table's column indices, so the header list in the constructor must keep this
// order. Value columns start at kFirstValue: the second document's values go to kFirstValue + 1,
// column 4.
enum Column { kName, kType, kPlace, kFirstValue };

// What the dialog says above the list: how many rules from how many documents, and which
// documents were set aside as of another layout.
QString summary_text(const SuggestOutcome& outcome) {
    QString text = QStringLiteral("从 %1 份文档中识别出 %2 条规则。勾选要添加的规则，双击名称可以修改。")
                       .arg(outcome.fitting)
                       .arg(outcome.rules.size());
    if (!outcome.odd.isEmpty()) {
        QStringList names;
        for (const OddDocument& odd : outcome.odd) {
            names << file_name_of(odd.path);
        }
        // The names go in last, after the number, so a "%1" inside a file name is not taken for a
        // placeholder.
        text += QStringLiteral("\n%1 份文档的格式与多数文档不同，未用于识别：%2")
                    .arg(outcome.odd.size())
                    .arg(names.join(QStringLiteral("、")));
    }
    return text;
}

// Leaves out ItemIsEditable, so the table's edit triggers, which apply to the whole table, open an
// editor only in the name column.
QTableWidgetItem* fixed_item(const QString& text, const QString& tip) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(tip);
    return item;
}

} // namespace

SuggestDialog::SuggestDialog(const SuggestOutcome& outcome, const QStringList& first_documents,
                             QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("自动识别"));
    auto* layout = new QVBoxLayout(this);

    auto* summary = new QLabel(summary_text(outcome));
    summary->setObjectName(QStringLiteral("suggest_summary"));
    summary->setWordWrap(true);
    QStringList reasons;
    for (const OddDocument& odd : outcome.odd) {
        // Both texts go in with one arg call, which keeps a "%2" in a path from being replaced by
        // the reason.
        reasons << QStringLiteral("%1（%2）").arg(odd.path, odd.reason);
    }
    summary->setToolTip(reasons.join(QLatin1Char('\n')));
    layout->addWidget(summary);

    // At most three value columns, fewer when fewer names are given: two documents make a table of
    // 3 + 2 = 5 columns, none leaves just the three fixed ones.
    const int values = std::min<int>(3, static_cast<int>(first_documents.size()));
    table_ = new QTableWidget(outcome.rules.size(), kFirstValue + values);
    table_->setObjectName(QStringLiteral("suggested_rules"));
    QStringList headers{QStringLiteral("规则名称"), QStringLiteral("规则类型"),
                        QStringLiteral("位置")};
    for (int d = 0; d < values; ++d) {
        headers << first_documents.at(d);
    }
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->setVisible(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    table_->setWordWrap(false);
    for (int r = 0; r < outcome.rules.size(); ++r) {
        const SuggestedRule& suggested = outcome.rules.at(r);
        // Appended in step with the rows, so rules_[r] belongs to row r. Sorting or removing table
        // rows would break that pairing in chosen_rules.
        rules_ << suggested.rule;
        auto* name = new QTableWidgetItem(suggested.rule.name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                       Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Checked);
        table_->setItem(r, kName, name);
        const QString type = rule_type_label(suggested.rule.type);
        table_->setItem(r, kType, fixed_item(type, type));
        const QString place = rule_place_text(suggested.rule);
        table_->setItem(r, kPlace, fixed_item(place, place));
        // A rule with fewer values than there are value columns leaves its remaining cells without
        // an item, so code that reads those cells must expect null.
        for (int d = 0; d < values && d < suggested.first_values.size(); ++d) {
            const ExtractContent& value = suggested.first_values.at(d);
            table_->setItem(r, kFirstValue + d,
                            fixed_item(value_summary(value), value_summary(value, 400)));
        }
    }
    table_->resizeColumnsToContents();
    // A long name, place or value is cut (its tooltip has it whole) so that every column shows.
    for (int c = 0; c < table_->columnCount(); ++c) {
        table_->setColumnWidth(c, std::min(table_->columnWidth(c), c < kFirstValue ? 220 : 200));
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    // Connected only after the rows are filled: show_add_enabled needs a name item in every row,
    // and add_button_ is still null while the table is being built.
    connect(table_, &QTableWidget::itemChanged, this, &SuggestDialog::show_add_enabled);

    auto* buttons = new QDialogButtonBox;
    add_button_ = buttons->addButton(QStringLiteral("添加所选规则"), QDialogButtonBox::AcceptRole);
    add_button_->setObjectName(QStringLiteral("add_suggested"));
    add_button_->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // As wide as the columns want, within the screen the window is on (1366 × 768 included).
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    int wanted = 60;
    for (int c = 0; c < table_->columnCount(); ++c) {
        wanted += table_->columnWidth(c);
    }
    // The width stays between 640 and nine tenths of the screen, the height at 640 or eight tenths
    // of it, whichever is less. On 1366 × 768 that allows a width of up to 1229 and a height of
    // 614; columns wanting 500 still get 640.
    resize(std::clamp(wanted, 640, room.width() * 9 / 10),
           std::min(640, room.height() * 8 / 10));
}

QList<ExtractRule> SuggestDialog::chosen_rules() const {
    QList<ExtractRule> chosen;
    for (int r = 0; r < rules_.size(); ++r) {
        const QTableWidgetItem* name = table_->item(r, kName);
        if (name->checkState() != Qt::Checked) {
            continue;
        }
        // A copy, so rules_ keeps the proposed names and the method can be called again with the
        // same result.
        ExtractRule rule = rules_.at(r);
        const QString edited = name->text().trimmed();
        // A name of nothing but spaces is empty after trimming and counts as emptied.
        if (!edited.isEmpty()) {
            rule.name = edited;
        }
        chosen << rule;
    }
    return chosen;
}

// Looks for the first ticked row and stops there. It also runs after a name edit, where the answer
// simply stays the same.
void SuggestDialog::show_add_enabled() {
    bool any = false;
    for (int r = 0; r < table_->rowCount() && !any; ++r) {
        any = table_->item(r, kName)->checkState() == Qt::Checked;
    }
    add_button_->setEnabled(any);
}

} // namespace velmora
