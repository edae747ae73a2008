// Template mode: the row that chooses or prepares a template document, and the rules that a
// chosen template's placeholders become.

#include "ui_main.h"

#include <memory>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

#include "prompts.h"
#include "template_copy.h"
#include "template_rules.h"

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
    if (refuse_while_running()) {
        return;
    }
    // The dialog opens on the current template, so that a prepared copy is one click away.
    const QString path = prompts->open_file_name(QStringLiteral("选择模板文件"), template_file,
                                                 QStringLiteral("Word文档 (*.docx *.doc)"));
    if (path.isEmpty()) {
        return;
    }
    choose_template(path);
}

void MainWindow::choose_template(const QString& path) {
    if (refuse_while_running()) {
        return;
    }
    const QString before = template_file;
    template_file = path;
    template_path->setText(template_file);
    load_template_rules(before);
}

void MainWindow::create_template() {
    if (refuse_while_running()) {
        return;
    }
    if (documents.empty()) {
        prompts->warning(QStringLiteral("提示"), QStringLiteral("请先添加文件"));
        return;
    }
    // The document the user points at in the list, else the first one.
    const int row = file_list->currentItem() && file_list->currentItem()->isSelected()
                        ? file_list->currentRow()
                        : 0;
    const Document& source =
        documents.at(static_cast<std::size_t>(row) < documents.size() ? row : 0);
    const Result<QString> copied = copy_as_template(source.path());
    if (!copied) {
        prompts->warning(QStringLiteral("创建模板失败"), copied.error().text);
        return;
    }
    const QString& copy = copied.value();
    template_file = copy;
    template_path->setText(template_file);
    const bool opened = prompts->open_url(QUrl::fromLocalFile(QFileInfo(copy).absoluteFilePath()));
    const QString steps = QStringLiteral("1. 将要提取的内容替换为占位符，格式：[字段名称]\n"
                                         "2. 保存副本\n"
                                         "3. 点击「选择模板」，选择这个副本");
    prompts->information(
        QStringLiteral("模板说明"),
        QStringLiteral("已将 %1 复制为模板副本：\n%2\n\n原文档不会被改动。\n\n")
                .arg(source.file_name(), copy) +
            (opened ? QStringLiteral("请在打开的副本中：\n")
                    : QStringLiteral("无法自动打开副本。请在文件管理器中找到上面的文件，"
                                     "用Word打开后：\n")) +
            steps);
}

namespace {

// What reading a template hands back to the window.
struct TemplateReading {
    Result<QList<ExtractRule>> rules = QList<ExtractRule>();
};

} // namespace

void MainWindow::load_template_rules(const QString& before) {
    if (template_file.isEmpty() || !QFileInfo::exists(template_file)) {
        return;
    }
    auto reading = std::make_shared<TemplateReading>();
    const QString path = template_file;
    run_in_background(
        QStringLiteral("正在读取模板…"), true,
        [reading, path](const tasks::CancelToken& cancel) {
            LegacyOptions legacy;
            legacy.cancel = &cancel;
            reading->rules = load_template(path, legacy);
        },
        [this, reading, before](bool cancelled) {
            const bool kept = cancelled ? false : use_template_rules(reading->rules);
            if (!kept) {
                // The field goes on naming the template the list's rules came from.
                template_file = before;
                template_path->setText(template_file);
            }
            if (cancelled) {
                set_status(QStringLiteral("已取消读取模板"), COLOR_WARNING);
            }
        });
}

bool MainWindow::use_template_rules(const Result<QList<ExtractRule>>& read) {
    if (!read) {
        prompts->warning(QStringLiteral("模板加载失败"), read.error().text);
        return true;
    }
    const QList<ExtractRule>& incoming = read.value();
    if (incoming.isEmpty()) {
        // Replacing hand-made rules with nothing helps no one.
        prompts->warning(QStringLiteral("提示"),
                         QStringLiteral("模板中没有找到占位符\n\n"
                                        "占位符的格式为 [字段名称]。规则列表保持不变。"));
        return true;
    }
    if (!may_replace_rules(incoming.size(), QStringLiteral("模板"))) {
        return false;
    }
    rules = incoming;
    update_rule_list();
    inputs_changed();
    prompts->information(QStringLiteral("模板加载成功"),
                         QStringLiteral("已加载 %1 个提取规则").arg(rules.size()));
    return true;
}

} // namespace velmora
