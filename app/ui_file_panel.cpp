// The file panel: the list of loaded documents, kept row for row in step with the document set.

#include "ui_main.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "document_paths.h"
#include "dropped_paths.h"
#include "prompts.h"

namespace velmora {
namespace {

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
    // Low enough that the panels fit a 1366 x 768 screen unscrolled; taller screens give the
    // lists and the table all the room there is.
    file_list->setMinimumHeight(280);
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
    finish_adding(add_file_paths(paths));
}

void MainWindow::add_folder() {
    const QString folder = prompts->existing_directory(QStringLiteral("选择文件夹"), QString());
    if (folder.isEmpty()) {
        return;
    }
    finish_adding(add_folder_path(folder));
}

void MainWindow::add_dropped_paths(const QStringList& paths) {
    // One drop is one action: whatever it held, one box sums up what failed.
    AddOutcome total;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            total += add_folder_path(path);
        } else if (has_word_name(path)) {
            total += add_file_paths({path});
        }
    }
    finish_adding(total);
}

AddOutcome MainWindow::add_file_paths(const QStringList& paths) {
    const StatusKeeper keep_status(status_label);
    AddOutcome total;
    for (const QString& path : paths) {
        total += processor.add_document(document_path(path));
    }
    return total;
}

AddOutcome MainWindow::add_folder_path(const QString& folder) {
    const StatusKeeper keep_status(status_label);
    return processor.add_documents_from_folder(document_path(folder));
}

void MainWindow::finish_adding(const AddOutcome& outcome) {
    refresh_file_list();
    if (outcome.count > 0) {
        results_outdated();
    }
    show_inputs_status(outcome.skipped > 0
                           ? QStringLiteral("已跳过 %1 个已在列表中的文件").arg(outcome.skipped)
                           : QString());
    if (!outcome.errors.isEmpty()) {
        // The reasons name each file; one a line, so that the list can be copied whole.
        prompts->warning_with_details(QStringLiteral("部分文件加载失败"),
                                      QStringLiteral("成功加载 %1 个文件\n%2 个文件加载失败")
                                          .arg(outcome.count)
                                          .arg(outcome.errors.size()),
                                      outcome.errors.join(QLatin1Char('\n')));
    }
}

void MainWindow::refresh_file_list() {
    QStringList paths;
    for (const WordDocument& doc : processor.documents) {
        paths << doc.file_path;
    }
    const QStringList labels = file_list_labels(paths);
    // The rows are updated in place, so that the selection and the scroll position stay.
    while (file_list->count() > labels.size()) {
        delete file_list->takeItem(file_list->count() - 1);
    }
    for (int i = 0; i < labels.size(); ++i) {
        QListWidgetItem* item = file_list->item(i);
        if (!item) {
            item = new QListWidgetItem(file_list);
        }
        item->setText(labels[i]);
        item->setToolTip(QDir::toNativeSeparators(paths[i]));
    }
    update_file_count();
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
    // A name that stood twice may stand once now, and no longer needs its folder.
    refresh_file_list();
    if (!selected.isEmpty()) {
        inputs_changed();
    }
}

void MainWindow::clear_files() {
    const bool had_documents = !processor.documents.empty();
    file_list->clear();
    processor.documents.clear();
    update_file_count();
    if (had_documents) {
        inputs_changed();
    }
}

void MainWindow::update_file_count() {
    file_count_label->setText(QStringLiteral("共 %1 个文件").arg(file_list->count()));
    btn_outline->setEnabled(!processor.documents.empty());
}

} // namespace velmora
