// The rule panel: under the template row, the custom rule editor with its rows (the search range
// among them), the rule list and its buttons; and which of the editor's fields show for the
// chosen type.

#include "ui_main.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "rule_types_ui.h"

namespace velmora {
namespace {

QSpinBox* spin_box(int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QLineEdit* line_edit(const QString& placeholder) {
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    return edit;
}

// A combo's list drawn by the item view, so that the window's style sheet colours its entries:
// the default list draws them as menu items, whose highlight the sheet cannot reach.
QComboBox* combo_box() {
    auto* combo = new QComboBox;
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    return combo;
}

// Each label of the editor shows exactly when its field does: a label beside empty space
// names nothing.
void labels_follow_fields(const QWidget* editor) {
    for (QLabel* label : editor->findChildren<QLabel*>()) {
        if (const QWidget* field = label->buddy()) {
            label->setHidden(field->isHidden());
        }
    }
}

} // namespace

QGroupBox* MainWindow::create_rule_panel() {
    auto* group = new QGroupBox(QStringLiteral("规则管理器"));
    rule_panel = group;
    auto* layout = new QVBoxLayout(group);

    layout->addWidget(create_template_row());
    layout->addWidget(create_custom_editor());
    layout->addWidget(new QLabel(QStringLiteral("已添加的提取规则:")));

    rule_list = new QListWidget;
    // As low as the file list's: see create_file_panel.
    rule_list->setMinimumHeight(120);
    layout->addWidget(rule_list);

    auto* buttons = new QHBoxLayout;
    btn_rule_up = new QPushButton(QStringLiteral("上移"));
    connect(btn_rule_up, &QPushButton::clicked, this, &MainWindow::move_rule_up);
    btn_rule_down = new QPushButton(QStringLiteral("下移"));
    connect(btn_rule_down, &QPushButton::clicked, this, &MainWindow::move_rule_down);
    btn_rule_del = new QPushButton(QStringLiteral("删除"));
    connect(btn_rule_del, &QPushButton::clicked, this, &MainWindow::delete_rule);
    btn_rule_clear = new QPushButton(QStringLiteral("清空"));
    connect(btn_rule_clear, &QPushButton::clicked, this, &MainWindow::clear_rules);
    buttons->addWidget(btn_rule_up);
    buttons->addWidget(btn_rule_down);
    buttons->addWidget(btn_rule_del);
    buttons->addWidget(btn_rule_clear);

    // On the same row, set a little apart: a second row would push the picture editor's
    // fields past the bottom of a window at its start size.
    buttons->addSpacing(12);
    btn_save_rules = new QPushButton(QStringLiteral("保存规则"));
    connect(btn_save_rules, &QPushButton::clicked, this, &MainWindow::save_rules);
    btn_load_rules = new QPushButton(QStringLiteral("加载规则"));
    connect(btn_load_rules, &QPushButton::clicked, this, &MainWindow::load_rules);
    buttons->addWidget(btn_save_rules);
    buttons->addWidget(btn_load_rules);
    layout->addLayout(buttons);

    // Every field has its parent by now, so showing one cannot turn it into a window.
    on_rule_type_changed(rule_type_combo->currentIndex());
    return group;
}

QWidget* MainWindow::create_custom_editor() {
    custom_widget = new QWidget;
    auto* outer = new QVBoxLayout(custom_widget);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);

    rule_type_combo = combo_box();
    for (const RuleTypeChoice& choice : rule_type_choices()) {
        rule_type_combo->addItem(choice.combo_text);
    }
    connect(rule_type_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::on_rule_type_changed);

    rule_name = line_edit(QStringLiteral("如：工程名称"));
    keyword1 = line_edit(QStringLiteral("如：工程名称："));
    keyword2 = line_edit(QStringLiteral("（可选）如：验收时期"));
    table_index = line_edit(QStringLiteral("如：1,2,3 或 1-3"));
    table_index->setText(QStringLiteral("1"));
    row_index = spin_box(1, 1000, 1);
    col_index = spin_box(1, 100, 1);
    image_index = spin_box(0, 100, 0);
    image_index->setToolTip(QStringLiteral("从0开始，第几张图片"));

    image_mode = combo_box();
    for (const PictureModeChoice& choice : picture_mode_choices()) {
        image_mode->addItem(choice.combo_text);
    }
    connect(image_mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::on_image_mode_changed);
    image_table = spin_box(1, 50, 1);
    image_row = spin_box(1, 100, 1);
    image_col = spin_box(1, 100, 1);
    image_mode_label = new QLabel(QStringLiteral("图片位置:"));
    image_table_label = new QLabel(QStringLiteral("图片表格号:"));
    image_row_label = new QLabel(QStringLiteral("图片行号:"));
    image_col_label = new QLabel(QStringLiteral("图片列号:"));
    keyword1_label = new QLabel(QStringLiteral("关键词1:"));
    search_in_label = new QLabel(QStringLiteral("查找范围:"));
    search_in_combo = new QComboBox;
    for (const SearchInChoice& choice : search_in_choices()) {
        search_in_combo->addItem(choice.combo_text);
    }
    search_in_combo->setToolTip(
        QStringLiteral("在正文、页眉页脚或文本框中查找；“全部”依次查找正文、文本框、页眉页脚"));

    const struct {
        QLabel* label;
        QWidget* field;
    } rows[] = {
        {new QLabel(QStringLiteral("规则类型:")), rule_type_combo},
        {new QLabel(QStringLiteral("规则名称:")), rule_name},
        {keyword1_label, keyword1},
        {new QLabel(QStringLiteral("关键词2:")), keyword2},
        {new QLabel(QStringLiteral("表格序号:")), table_index},
        {new QLabel(QStringLiteral("行号:")), row_index},
        {new QLabel(QStringLiteral("列号:")), col_index},
        {new QLabel(QStringLiteral("图片序号:")), image_index},
        {image_mode_label, image_mode},
        {image_table_label, image_table},
        {image_row_label, image_row},
        {image_col_label, image_col},
    };
    // Where the four searching types look stands beside the type itself: a row of its own
    // would push the status line off a laptop's screen.
    search_in_label->setBuddy(search_in_combo);
    int row = 0;
    for (const auto& r : rows) {
        r.label->setBuddy(r.field);
        grid->addWidget(r.label, row, 0);
        if (r.field == rule_type_combo) {
            grid->addWidget(r.field, row, 1);
            grid->addWidget(search_in_label, row, 2);
            grid->addWidget(search_in_combo, row, 3);
        } else {
            grid->addWidget(r.field, row, 1, 1, 3);
        }
        ++row;
    }
    grid->setColumnStretch(1, 1);

    btn_add_rule = new QPushButton(QStringLiteral("+ 新建规则"));
    connect(btn_add_rule, &QPushButton::clicked, this, &MainWindow::add_rule);
    outer->addWidget(btn_add_rule);
    return custom_widget;
}

std::optional<RuleType> MainWindow::chosen_rule_type() const {
    return rule_type_at(rule_type_combo->currentIndex());
}

PictureMode MainWindow::chosen_picture_mode() const {
    return picture_mode_at(image_mode->currentIndex()).value_or(PictureMode::BY_NUMBER);
}

void MainWindow::on_rule_type_changed(int index) {
    const std::optional<RuleType> type = rule_type_at(index);
    const bool image = type == RuleType::IMAGE;
    const bool form_field = type == RuleType::CONTENT_CONTROL;
    keyword1->setVisible(!image);
    for (QWidget* field : {static_cast<QWidget*>(keyword2), static_cast<QWidget*>(table_index),
                           static_cast<QWidget*>(row_index), static_cast<QWidget*>(col_index)}) {
        field->setVisible(!image && !form_field);
    }
    // A form-field rule names its control in keyword 1.
    keyword1_label->setText(form_field ? QStringLiteral("控件标签/标题:")
                                       : QStringLiteral("关键词1:"));
    keyword1->setPlaceholderText(form_field ? QStringLiteral("如：工程名称（控件的标签或标题）")
                                            : QStringLiteral("如：工程名称："));
    search_in_combo->setVisible(type && reads_search_in(*type));
    image_mode->setVisible(image);
    // The picture fields follow the mode combo, which keeps its choice across type changes:
    // what shows is always what add_rule will read.
    show_picture_fields(image, chosen_picture_mode());
}

void MainWindow::on_image_mode_changed(int index) {
    show_picture_fields(chosen_rule_type() == RuleType::IMAGE,
                        picture_mode_at(index).value_or(PictureMode::BY_NUMBER));
}

void MainWindow::show_picture_fields(bool image_type, PictureMode mode) {
    const bool by_position = mode == PictureMode::BY_POSITION;
    image_index->setVisible(image_type && !by_position);
    for (QWidget* w : {static_cast<QWidget*>(image_table), static_cast<QWidget*>(image_row),
                       static_cast<QWidget*>(image_col)}) {
        w->setVisible(image_type && by_position);
    }
    labels_follow_fields(custom_widget);
}

} // namespace velmora
