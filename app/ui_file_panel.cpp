// The file panel: the list of loaded documents, kept row for row in step with the document set.

#include "ui_main.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dropped_paths.h"
#include "prompts.h"

namespace velmora {
namespace {

bool list_shows(const QListWidget* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == name) {
            return true;
        }
    }
    return false;
}

// Both ways of adding report failed loads alike: the counts, not the reasons.
void report_failed_loads(Prompts& prompts, int loaded, int failed) {
    prompts.warning(
        QStringLiteral("部分文件加载失败"),
        QStringLiteral("成功加载 %1 个文件\n%2 个文件加载失败").arg(loaded).arg(failed));
}

// The status line names each old .doc while it converts; once the adding is done it reports
// again what it reported before.
class StatusKeeper {
public:
    explicit StatusKeeper(QLabel* label)
        : label_(label)
        , text_(label->text())
        , style_(label->styleSheet()) {}
    ~StatusKeeper() {
        label_->setText(text_);
        label_->setStyleSheet(style_);
    }
    StatusKeeper(const StatusKeeper&) = delete;
    StatusKeeper& operator=(const StatusKeeper&) = delete;

private:
    QLabel* label_;
    QString text_;
    QString style_;
};

} // namespace

QGroupBox* MainWindow::create_file_panel() {
    auto* group = new QGroupBox(QStringLiteral("待处理文件"));
    auto* layout = new QVBoxLayout(group);

    file_list = new QListWidget;
    file_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    file_list->setMinimumHeight(400);
    connect(file_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { preview_document(file_list->row(item)); });
    layout->addWidget(file_list);

    file_count_label = new QLabel(QStringLiteral("共 0 个文件"));
    layout->addWidget(file_count_label);

    auto* buttons = new QGridLayout;
    btn_add_file = new QPushButton(QStringLiteral("添加文件"));
    connect(btn_add_file, &QPushButton::clicked, this, &MainWindow::add_files);
    btn_add_folder = new QPushButton(QStringLiteral("添加文件夹"));
    connect(btn_add_folder, &QPushButton::clicked, this, &MainWindow::add_folder);
    btn_remove = new QPushButton(QStringLiteral("删除选中"));
    connect(btn_remove, &QPushButton::clicked, this, &MainWindow::remove_selected);
    btn_clear = new QPushButton(QStringLiteral("清空列表"));
    connect(btn_clear, &QPushButton::clicked, this, &MainWindow::clear_files);
    buttons->addWidget(btn_add_file, 0, 0);
    buttons->addWidget(btn_add_folder, 0, 1);
    buttons->addWidget(btn_remove, 1, 0);
    buttons->addWidget(btn_clear, 1, 1);
    layout->addLayout(buttons);
    return group;
}

void MainWindow::add_files() {
    const QStringList paths =
        prompts->open_file_names(QStringLiteral("选择Word文档"), QString(),
                                 QStringLiteral("Word文档 (*.docx *.doc);;所有文件 (*)"));
    if (paths.isEmpty()) {
        return;
    }
    const AddOutcome outcome = add_file_paths(paths);
    update_file_count();
    if (!outcome.errors.isEmpty()) {
        report_failed_loads(*prompts, outcome.count, outcome.errors.size());
    }
}

void MainWindow::add_folder() {
    const QString folder = prompts->existing_directory(QStringLiteral("选择文件夹"), QString());
    if (folder.isEmpty()) {
        return;
    }
    const AddOutcome outcome = add_folder_path(folder);
    update_file_count();
    if (!outcome.errors.isEmpty()) {
        report_failed_loads(*prompts, outcome.count, outcome.errors.size());
    }
}

void MainWindow::add_dropped_paths(const QStringList& paths) {
    // One drop is one action: whatever it held, one box sums up what failed.
    AddOutcome total;
    for (const QString& path : paths) {
        AddOutcome outcome;
        if (QFileInfo(path).isDir()) {
            outcome = add_folder_path(path);
        } else if (has_word_name(path)) {
            outcome = add_file_paths({path});
        } else {
            continue;
        }
        total.count += outcome.count;
        total.errors += outcome.errors;
    }
    update_file_count();
    if (!total.errors.isEmpty()) {
        report_failed_loads(*prompts, total.count, total.errors.size());
    }
}

AddOutcome MainWindow::add_file_paths(const QStringList& paths) {
    const StatusKeeper keep_status(status_label);
    AddOutcome total;
    for (const QString& path : paths) {
        const QString name = file_name_of(path);
        // A name already listed is skipped before the document set is asked, also when it
        // comes from another folder: the list tells documents apart by name only.
        if (list_shows(file_list, name)) {
            continue;
        }
        const AddOutcome outcome = processor.add_document(path);
        if (outcome.count > 0) {
            file_list->addItem(name);
            total.count += outcome.count;
        }
        total.errors += outcome.errors;
    }
    return total;
}

AddOutcome MainWindow::add_folder_path(const QString& folder) {
    AddOutcome outcome;
    {
        const StatusKeeper keep_status(status_label);
        outcome = processor.add_documents_from_folder(folder);
    }
    file_list->clear();
    for (const WordDocument& doc : processor.documents) {
        file_list->addItem(file_name_of(doc.file_path));
    }
    return outcome;
}

void MainWindow::remove_selected() {
    // Each row's position is looked up after the earlier removals, so list and set stay
    // paired whatever order Qt reports the selection in.
    const QList<QListWidgetItem*> selected = file_list->selectedItems();
    for (QListWidgetItem* item : selected) {
        const int row = file_list->row(item);
        delete file_list->takeItem(row);
        if (row >= 0 && static_cast<std::size_t>(row) < processor.documents.size()) {
            processor.documents.erase(processor.documents.begin() + row);
        }
    }
    update_file_count();
}

void MainWindow::clear_files() {
    file_list->clear();
    processor.documents.clear();
    update_file_count();
}

void MainWindow::update_file_count() {
    file_count_label->setText(QStringLiteral("共 %1 个文件").arg(file_list->count()));
    btn_outline->setEnabled(!processor.documents.empty());
}

} // namespace velmora
