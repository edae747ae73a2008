#include "rule_editor.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "prompts.h"
#include "session.h"

namespace velmora {
namespace {

QSpinBox* spin_box(const char* name, int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QLineEdit* line_edit(const char* name, const QString& placeholder) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    return edit;
}

// A combo's list drawn by the item view, so that the window's style sheet colours its entries:
// the default list draws them as menu items, whose highlight the sheet cannot reach.
QComboBox* combo_box(const char* name) {
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    return combo;
}

} // namespace

RuleEditor::RuleEditor(Session& session, Prompts& prompts, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , prompts_(prompts) {
    setObjectName(QStringLiteral("rule_editor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    fields_ = new QWidget;
    fields_->setObjectName(QStringLiteral("rule_fields"));
    fields_->setLayout(create_fields());
    outer->addWidget(fields_);
    auto* add = new QPushButton(QStringLiteral("+ 新建规则(&N)"));
    add->setObjectName(QStringLiteral("add_rule"));
    connect(add, &QPushButton::clicked, this, &RuleEditor::add_rule);
    // Enter in a text field adds the rule, as the button beneath the fields would.
    for (QLineEdit* field : {name_, keyword1_, keyword2_, tables_}) {
        connect(field, &QLineEdit::returnPressed, this, &RuleEditor::add_rule);
    }
    outer->addWidget(add);
    // Every field has its parent by now, so showing one cannot turn it into a window.
    show_fields();
}

bool RuleEditor::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The fields' heights are known once the window's style and fonts have reached every one of
    // them, which is so when the editor shows; they change with the style.
    if (event->type() == QEvent::Show || (isVisible() && (event->type() == QEvent::StyleChange ||
                                                          event->type() == QEvent::FontChange))) {
        reserve_tallest_fields();
    }
    return handled;
}

void RuleEditor::reserve_tallest_fields() {
    // The field area keeps the height of the type with the most fields, so that "+ 新建规则"
    // and the rule list beneath stay where they are while the user tries the types.
    auto* grid = static_cast<QGridLayout*>(fields_->layout());
    int tallest = 0;
    for (const RuleTypeChoice& choice : rule_type_choices()) {
        for (const PictureModeChoice& picture : picture_mode_choices()) {
            show_fields_of(choice.type, picture.mode);
            grid->invalidate();
            tallest = std::max(tallest, grid->sizeHint().height());
        }
    }
    show_fields();
    fields_->setMinimumHeight(tallest);
}

QGridLayout* RuleEditor::create_fields() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);

    type_combo_ = combo_box("rule_type");
    for (const RuleTypeChoice& choice : rule_type_choices()) {
        type_combo_->addItem(choice.combo_text);
    }
    connect(type_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RuleEditor::show_fields);
    name_ = line_edit("rule_name", QStringLiteral("如：工程名称"));
    keyword1_ = line_edit("keyword1", QStringLiteral("如：工程名称："));
    keyword2_ = line_edit("keyword2", QStringLiteral("（可选）如：验收时期"));
    tables_ = line_edit("table_index", QStringLiteral("如：1,2,3 或 1-3"));
    tables_->setText(QStringLiteral("1"));
    row_ = spin_box("row_index", 1, 1000, 1);
    column_ = spin_box("col_index", 1, 100, 1);
    picture_ = spin_box("image_index", 0, 100, 0);
    picture_->setToolTip(QStringLiteral("从0开始，第几张图片"));
    picture_mode_combo_ = combo_box("image_mode");
    for (const PictureModeChoice& choice : picture_mode_choices()) {
        picture_mode_combo_->addItem(choice.combo_text);
    }
    connect(picture_mode_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RuleEditor::show_fields);
    picture_table_ = spin_box("image_table", 1, 50, 1);
    picture_row_ = spin_box("image_row", 1, 100, 1);
    picture_column_ = spin_box("image_col", 1, 100, 1);
    keyword1_label_ = new QLabel(QStringLiteral("关键词1:"));
    search_in_combo_ = combo_box("search_in");
    for (const SearchInChoice& choice : search_in_choices()) {
        search_in_combo_->addItem(choice.combo_text);
    }
    search_in_combo_->setToolTip(
        QStringLiteral("在正文、页眉页脚或文本框中查找；“全部”依次查找正文、文本框、页眉页脚"));

    const struct {
        QLabel* label;
        QWidget* field;
    } rows[] = {
        {new QLabel(QStringLiteral("规则类型:")), type_combo_},
        {new QLabel(QStringLiteral("规则名称:")), name_},
        {keyword1_label_, keyword1_},
        {new QLabel(QStringLiteral("关键词2:")), keyword2_},
        {new QLabel(QStringLiteral("表格序号:")), tables_},
        {new QLabel(QStringLiteral("行号:")), row_},
        {new QLabel(QStringLiteral("列号:")), column_},
        {new QLabel(QStringLiteral("图片序号:")), picture_},
        {new QLabel(QStringLiteral("图片位置:")), picture_mode_combo_},
        {new QLabel(QStringLiteral("图片表格号:")), picture_table_},
        {new QLabel(QStringLiteral("图片行号:")), picture_row_},
        {new QLabel(QStringLiteral("图片列号:")), picture_column_},
    };
    // Where the four searching types look stands beside the type itself: a row of its own
    // would push the status line off a laptop's screen.
    auto* search_in_label = new QLabel(QStringLiteral("查找范围:"));
    search_in_label->setBuddy(search_in_combo_);
    int row = 0;
    for (const auto& r : rows) {
        r.label->setBuddy(r.field);
        grid->addWidget(r.label, row, 0);
        if (r.field == type_combo_) {
            grid->addWidget(r.field, row, 1);
            grid->addWidget(search_in_label, row, 2);
            grid->addWidget(search_in_combo_, row, 3);
        } else {
            grid->addWidget(r.field, row, 1, 1, 3);
        }
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // Below the fields of a type with fewer of them: empty space, the fields stay at the top.
    grid->setRowStretch(row, 1);
    return grid;
}

RuleEntry RuleEditor::entry() const {
    RuleEntry e;
    e.type = rule_type_at(type_combo_->currentIndex()).value_or(RuleType::KEYWORD_AFTER);
    e.name = name_->text();
    e.keyword1 = keyword1_->text();
    e.keyword2 = keyword2_->text();
    e.search_in = search_in_at(search_in_combo_->currentIndex()).value_or(SearchIn::BODY);
    e.tables = tables_->text();
    e.row = row_->value();
    e.column = column_->value();
    e.picture_mode =
        picture_mode_at(picture_mode_combo_->currentIndex()).value_or(PictureMode::BY_NUMBER);
    e.picture = picture_->value();
    e.picture_table = picture_table_->value();
    e.picture_row = picture_row_->value();
    e.picture_column = picture_column_->value();
    return e;
}

void RuleEditor::set_entry(const RuleEntry& e) {
    type_combo_->setCurrentIndex(rule_type_position(e.type).value_or(0));
    name_->setText(e.name);
    keyword1_->setText(e.keyword1);
    keyword2_->setText(e.keyword2);
    search_in_combo_->setCurrentIndex(search_in_position(e.search_in));
    tables_->setText(e.tables);
    row_->setValue(e.row);
    column_->setValue(e.column);
    picture_mode_combo_->setCurrentIndex(picture_mode_position(e.picture_mode));
    picture_->setValue(e.picture);
    picture_table_->setValue(e.picture_table);
    picture_row_->setValue(e.picture_row);
    picture_column_->setValue(e.picture_column);
}

void RuleEditor::add_rule() {
    const std::optional<ExtractRule> rule = rule_of_entry(entry());
    if (!rule) {
        prompts_.warning(QStringLiteral("提示"), QStringLiteral("请输入规则名称"));
        return;
    }
    session_.add_rule(*rule);
    name_->clear();
    keyword1_->clear();
    keyword2_->clear();
}

bool RuleEditor::fill(const ExtractRule& rule) {
    const std::optional<RuleEntry> filled = entry_of_rule(rule, entry());
    if (!filled) {
        return false;
    }
    set_entry(*filled);
    return true;
}

void RuleEditor::show_fields() {
    show_fields_of(rule_type_at(type_combo_->currentIndex()),
                   picture_mode_at(picture_mode_combo_->currentIndex()));
}

void RuleEditor::show_fields_of(std::optional<RuleType> type,
                                std::optional<PictureMode> picture_mode) {
    const bool image = type == RuleType::IMAGE;
    const bool form_field = type == RuleType::CONTENT_CONTROL;
    keyword1_->setVisible(!image);
    for (QWidget* field : {static_cast<QWidget*>(keyword2_), static_cast<QWidget*>(tables_),
                           static_cast<QWidget*>(row_), static_cast<QWidget*>(column_)}) {
        field->setVisible(!image && !form_field);
    }
    // A form-field rule names its control in keyword 1.
    keyword1_label_->setText(form_field ? QStringLiteral("控件标签/标题:")
                                        : QStringLiteral("关键词1:"));
    keyword1_->setPlaceholderText(form_field ? QStringLiteral("如：工程名称（控件的标签或标题）")
                                             : QStringLiteral("如：工程名称："));
    search_in_combo_->setVisible(type && reads_search_in(*type));
    picture_mode_combo_->setVisible(image);
    // The picture fields follow the mode combo, which keeps its choice across type changes:
    // what shows is always what add_rule will read.
    const bool by_position = picture_mode == PictureMode::BY_POSITION;
    picture_->setVisible(image && !by_position);
    for (QWidget* w : {static_cast<QWidget*>(picture_table_), static_cast<QWidget*>(picture_row_),
                       static_cast<QWidget*>(picture_column_)}) {
        w->setVisible(image && by_position);
    }
    // Each label shows exactly when its field does: a label beside empty space names nothing.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (const QWidget* field = label->buddy()) {
            label->setHidden(field->isHidden());
        }
    }
}

} // namespace velmora
