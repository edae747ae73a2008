// The file panel: the list of loaded documents, kept row for row in step with the document set.

#include "ui_main.h"

#include <memory>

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
    if (refuse_while_running()) {
        return;
    }
    const QStringList paths =
        prompts->open_file_names(QStringLiteral("选择Word文档"), QString(),
                                 QStringLiteral("Word文档 (*.docx *.doc);;所有文件 (*)"));
    if (paths.isEmpty()) {
        return;
    }
    add_paths_in_background(paths);
}

void MainWindow::add_folder() {
    if (refuse_while_running()) {
        return;
    }
    const QString folder = prompts->existing_directory(QStringLiteral("选择文件夹"), QString());
    if (folder.isEmpty()) {
        return;
    }
    add_paths_in_background({folder});
}

void MainWindow::add_dropped_paths(const QStringList& paths) {
    if (refuse_while_running()) {
        return;
    }
    // One drop is one action: whatever it held, one box sums up what failed.
    QStringList taken;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir() || has_word_name(path)) {
            taken << path;
        }
    }
    if (!taken.isEmpty()) {
        add_paths_in_background(taken);
    }
}

void MainWindow::add_paths_in_background(const QStringList& paths) {
    QList<FilePath> planned;
    for (const QString& path : paths) {
        planned << FilePath::from_text(document_path(path));
    }
    // The run loads into a copy of the set, which knows the paths already added; the window's
    // own set stays as it is, and the list with it, until the run ends.
    auto loading = std::make_shared<DocumentSet>(documents);
    auto outcome = std::make_shared<AddOutcome>();
    BackgroundRun* reporter = run;
    run_in_background(
        QStringLiteral("正在添加文件…"), false,
        [loading, outcome, planned, reporter](const tasks::CancelToken& cancel) {
            LoadOptions options;
            options.cancel = &cancel;
            options.on_progress = [reporter](int done, int total) {
                reporter->report(done, total);
            };
            // Converting an old .doc takes seconds; the user sees which file it is working on.
            options.legacy.on_converting = [reporter](const QString& file_name) {
                reporter->report(-1, -1, QStringLiteral("正在转换: %1").arg(file_name));
            };
            *outcome = loading->add(planned, options);
        },
        [this, loading, outcome](bool) {
            documents = std::move(*loading);
            finish_adding(*outcome);
        });
}

void MainWindow::finish_adding(const AddOutcome& outcome) {
    refresh_file_list();
    if (outcome.added > 0) {
        results_outdated();
    }
    QStringList notes;
    if (outcome.cancelled) {
        // What was loaded before the cancel stays in the list.
        notes << QStringLiteral("已取消添加，已加载 %1 个文件").arg(outcome.added);
    }
    if (outcome.skipped > 0) {
        notes << QStringLiteral("已跳过 %1 个已在列表中的文件").arg(outcome.skipped);
    }
    show_inputs_status(notes.join(QStringLiteral("；")));
    if (!outcome.errors.isEmpty()) {
        // The reasons name each file; one a line, so that the list can be copied whole.
        QStringList lines;
        for (const LoadError& error : outcome.errors) {
            lines << error.error.text;
        }
        prompts->warning_with_details(QStringLiteral("部分文件加载失败"),
                                      QStringLiteral("成功加载 %1 个文件\n%2 个文件加载失败")
                                          .arg(outcome.added)
                                          .arg(outcome.errors.size()),
                                      lines.join(QLatin1Char('\n')));
    }
}

void MainWindow::refresh_file_list() {
    QStringList paths;
    for (const Document& doc : documents.documents()) {
        paths << doc.path();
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
    if (refuse_while_running()) {
        return;
    }
    // Each row's position is looked up after the earlier removals, so list and set stay
    // paired whatever order Qt reports the selection in.
    const QList<QListWidgetItem*> selected = file_list->selectedItems();
    for (QListWidgetItem* item : selected) {
        const int row = file_list->row(item);
        delete file_list->takeItem(row);
        if (row >= 0) {
            documents.remove(static_cast<std::size_t>(row));
        }
    }
    // A name that stood twice may stand once now, and no longer needs its folder.
    refresh_file_list();
    if (!selected.isEmpty()) {
        inputs_changed();
    }
}

void MainWindow::clear_files() {
    if (refuse_while_running()) {
        return;
    }
    const bool had_documents = !documents.empty();
    file_list->clear();
    documents.clear();
    update_file_count();
    if (had_documents) {
        inputs_changed();
    }
}

void MainWindow::update_file_count() {
    file_count_label->setText(QStringLiteral("共 %1 个文件").arg(file_list->count()));
    btn_outline->setEnabled(!documents.empty());
}

} // namespace velmora
