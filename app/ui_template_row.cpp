// Template mode: the row that chooses or prepares a template document, and the rules that a
// chosen template's placeholders become.

#include "ui_main.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include "prompts.h"
#include "template_extractor.h"

namespace velmora {

QWidget* MainWindow::create_template_row() {
    template_widget = new QWidget;
    auto* row = new QHBoxLayout(template_widget);
    row->setContentsMargins(0, 0, 0, 0);
    template_path = new QLineEdit;
    template_path->setReadOnly(true);
    btn_select_template = new QPushButton(QStringLiteral("选择模板"));
    connect(btn_select_template, &QPushButton::clicked, this, &MainWindow::select_template);
    btn_create_template = new QPushButton(QStringLiteral("创建模板"));
    connect(btn_create_template, &QPushButton::clicked, this, &MainWindow::create_template);
    row->addWidget(new QLabel(QStringLiteral("模板文件:")));
    row->addWidget(template_path);
    row->addWidget(btn_select_template);
    row->addWidget(btn_create_template);
    template_widget->setVisible(false);
    return template_widget;
}

void MainWindow::select_template() {
    const QString path = prompts->open_file_name(QStringLiteral("选择模板文件"), QString(),
                                                 QStringLiteral("Word文档 (*.docx)"));
    if (path.isEmpty()) {
        return;
    }
    template_file = path;
    template_path->setText(template_file);
    load_template_rules();
}

void MainWindow::create_template() {
    if (processor.documents.empty()) {
        prompts->warning(QStringLiteral("提示"), QStringLiteral("请先添加文件"));
        return;
    }
    template_file = processor.documents.front().file_path;
    template_path->setText(template_file);
    prompts->information(QStringLiteral("模板说明"),
                         QStringLiteral("请在弹出的文件管理器中编辑模板：\n"
                                        "\n"
                                        "1. 打开模板文件\n"
                                        "2. 将要提取的内容用占位符替换\n"
                                        "3. 占位符格式：[字段名称]\n"
                                        "4. 保存后重新选择此模板"));
    // Whether the desktop found an application for the file is its own affair: the path is
    // set either way and the user can open the file by hand.
    prompts->open_url(QUrl::fromLocalFile(QFileInfo(template_file).absoluteFilePath()));
}

void MainWindow::load_template_rules() {
    if (template_file.isEmpty() || !QFileInfo::exists(template_file)) {
        return;
    }
    TemplateExtractor extractor;
    QString error;
    if (!extractor.load_template(template_file, &error)) {
        prompts->warning(QStringLiteral("模板加载失败"), error);
        return;
    }
    rules = extractor.rules;
    update_rule_list();
    prompts->information(QStringLiteral("模板加载成功"),
                         QStringLiteral("已加载 %1 个提取规则").arg(rules.size()));
}

} // namespace velmora
