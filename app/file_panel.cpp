#include "file_panel.h"

#include <algorithm>
#include <memory>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "document_paths.h"
#include "dropped_paths.h"
#include "natural_order.h"
#include "prompts.h"
#include "run_control.h"
#include "session.h"
#include "session_work.h"

namespace velmora {

FilePanel::FilePanel(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent)
    : QGroupBox(QStringLiteral("待处理文件"), parent)
    , session_(session)
    , prompts_(prompts)
    , runs_(runs) {
    auto* layout = new QVBoxLayout(this);

    file_list_ = new QListWidget;
    file_list_->setObjectName(QStringLiteral("file_list"));
    file_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Low enough that the panels fit a 1366 x 768 screen unscrolled; taller screens give the
    // lists and the table all the room there is.
    file_list_->setMinimumHeight(280);
    connect(file_list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit document_activated(file_list_->row(item)); });
    layout->addWidget(file_list_);

    count_label_ = new QLabel(QStringLiteral("共 0 个文件"));
    count_label_->setObjectName(QStringLiteral("file_count"));
    layout->addWidget(count_label_);

    auto* buttons = new QGridLayout;
    add_file_button_ = new QPushButton(QStringLiteral("添加文件(&F)"));
    connect(add_file_button_, &QPushButton::clicked, this, &FilePanel::add_files);
    add_folder_button_ = new QPushButton(QStringLiteral("添加文件夹(&D)"));
    connect(add_folder_button_, &QPushButton::clicked, this, &FilePanel::add_folder);
    remove_button_ = new QPushButton(QStringLiteral("删除选中"));
    connect(remove_button_, &QPushButton::clicked, this, &FilePanel::remove_selected);
    clear_button_ = new QPushButton(QStringLiteral("清空列表"));
    connect(clear_button_, &QPushButton::clicked, this, &FilePanel::clear_files);
    buttons->addWidget(add_file_button_, 0, 0);
    buttons->addWidget(add_folder_button_, 0, 1);
    buttons->addWidget(remove_button_, 1, 0);
    buttons->addWidget(clear_button_, 1, 1);
    layout->addLayout(buttons);

    connect(&session_, &Session::documents_changed, this, &FilePanel::refresh);
}

QStringList FilePanel::rows() const {
    QStringList out;
    for (int i = 0; i < file_list_->count(); ++i) {
        out << file_list_->item(i)->text();
    }
    return out;
}

void FilePanel::select_rows(const QList<int>& rows) {
    file_list_->clearSelection();
    for (const int row : rows) {
        if (QListWidgetItem* item = file_list_->item(row)) {
            file_list_->setCurrentItem(item, QItemSelectionModel::Select);
        }
    }
}

int FilePanel::pointed_row() const {
    const QListWidgetItem* current = file_list_->currentItem();
    const int row = current && current->isSelected() ? file_list_->currentRow() : 0;
    return static_cast<std::size_t>(row) < session_.documents().size() ? row : 0;
}

int FilePanel::first_selected_row() const {
    int first = -1;
    for (QListWidgetItem* item : file_list_->selectedItems()) {
        const int row = file_list_->row(item);
        first = first < 0 ? row : std::min(first, row);
    }
    return first >= 0 && static_cast<std::size_t>(first) < session_.documents().size() ? first : 0;
}

void FilePanel::lock_for_run(bool locked) {
    if (locked) {
        lock_.lock({add_file_button_, add_folder_button_, remove_button_, clear_button_});
    } else {
        lock_.unlock();
    }
}

void FilePanel::add_files() {
    if (runs_.refuse_while_running()) {
        return;
    }
    QStringList paths =
        prompts_.open_file_names(QStringLiteral("选择Word文档"), QString(),
                                 QStringLiteral("Word文档 (*.docx *.doc);;所有文件 (*)"));
    // The dialog gives them in the order they were clicked; the list reads as a folder does.
    std::sort(paths.begin(), paths.end(), natural_less);
    if (!paths.isEmpty()) {
        add_in_background(paths);
    }
}

void FilePanel::add_folder() {
    if (runs_.refuse_while_running()) {
        return;
    }
    const QString folder = prompts_.existing_directory(QStringLiteral("选择文件夹"), QString());
    if (!folder.isEmpty()) {
        add_in_background({folder});
    }
}

void FilePanel::add_paths(const QStringList& paths) {
    if (runs_.refuse_while_running()) {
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
        add_in_background(taken);
    }
}

void FilePanel::add_in_background(const QStringList& paths) {
    QList<FilePath> planned;
    for (const QString& path : paths) {
        planned << FilePath::from_text(document_path(path));
    }
    // The run loads into a copy of the documents, which knows the paths already added; the
    // session's own stay as they are, and the list with them, until the run ends.
    auto loading = std::make_shared<DocumentSet>(session_.document_set());
    auto outcome = std::make_shared<AddOutcome>();
    const QString template_path = session_.template_path();
    runs_.start(
        QStringLiteral("正在添加文件…"), RunControl::Bar::Counting,
        [loading, outcome, planned, template_path](const RunContext& run) {
            *outcome = add_documents(*loading, planned, template_path, run);
        },
        [this, loading, outcome](const RunEnd& end) {
            if (end.failure) {
                // Whatever the run had loaded goes: the list stays as it was before it.
                emit says(QStringLiteral("添加文件失败"), Tone::Error);
                prompts_.warning(QStringLiteral("添加文件失败"), end.failure->text);
                return;
            }
            // Files that failed stay in the list as well, until the user removes them.
            if (outcome->added > 0 || !outcome->errors.isEmpty()) {
                session_.replace_documents(std::move(*loading));
            }
            finish_adding(*outcome);
        });
}

void FilePanel::finish_adding(const AddOutcome& outcome) {
    QStringList notes;
    if (outcome.cancelled) {
        // What was loaded before the cancel stays in the list.
        notes << QStringLiteral("已取消添加，已加载 %1 个文件").arg(outcome.added);
    }
    if (outcome.skipped > 0) {
        notes << QStringLiteral("已跳过 %1 个已在列表中的文件").arg(outcome.skipped);
    }
    for (const QString& path : outcome.passed_over) {
        notes << QStringLiteral("已跳过模板文件 %1").arg(QFileInfo(path).fileName());
    }
    const int failed = session_.document_set().errors().size();
    if (failed > 0) {
        // Never a plain "ready" while reports are missing.
        notes.prepend(loaded_text());
    }
    emit adding_finished(notes.join(QStringLiteral("；")),
                         failed > 0 ? Tone::Warning : Tone::Success);
    if (!outcome.errors.isEmpty()) {
        // The reasons name each file; one a line, so that the list can be copied whole.
        QStringList lines;
        for (const LoadError& error : outcome.errors) {
            lines << error.error.text;
        }
        prompts_.warning_with_details(QStringLiteral("部分文件加载失败"),
                                      QStringLiteral("成功加载 %1 个文件\n%2 个文件加载失败")
                                          .arg(outcome.added)
                                          .arg(outcome.errors.size()),
                                      lines.join(QLatin1Char('\n')));
    }
}

QString FilePanel::loaded_text() const {
    const int failed = session_.document_set().errors().size();
    const auto loaded = static_cast<int>(session_.documents().size());
    return failed > 0 ? QStringLiteral("已加载 %1 个，%2 个失败").arg(loaded).arg(failed)
                      : QStringLiteral("共 %1 个文件").arg(loaded);
}

void FilePanel::refresh() {
    // The documents, then the files that could not be read: these stay, marked, with their
    // reason, until removed, so that a missing report is seen after its message box is gone.
    QStringList paths = session_.document_paths();
    const int loaded = paths.size();
    const QList<LoadError>& errors = session_.document_set().errors();
    for (const LoadError& error : errors) {
        paths << error.path;
    }
    const QStringList labels = file_list_labels(paths);
    while (file_list_->count() > labels.size()) {
        delete file_list_->takeItem(file_list_->count() - 1);
    }
    for (int i = 0; i < labels.size(); ++i) {
        QListWidgetItem* item = file_list_->item(i);
        if (!item) {
            item = new QListWidgetItem(file_list_);
        }
        const QString shown_path = QDir::toNativeSeparators(paths[i]);
        if (i < loaded) {
            item->setText(labels[i]);
            item->setToolTip(shown_path);
            item->setData(Qt::ForegroundRole, QVariant());
            item->setIcon(QIcon());
        } else {
            const LoadError& error = errors.at(i - loaded);
            item->setText(labels[i] + QStringLiteral("（未能读取）"));
            item->setToolTip(shown_path + QLatin1Char('\n') + error.reason);
            item->setForeground(QColor(QString(COLOR_ERROR)));
            item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        }
    }
    count_label_->setText(loaded_text());
}

void FilePanel::remove_selected() {
    if (runs_.refuse_while_running()) {
        return;
    }
    // The selected rows leave the list first, so that the rows left keep their own selection
    // when the list follows the session.
    QList<int> rows;
    for (QListWidgetItem* item : file_list_->selectedItems()) {
        rows << file_list_->row(item);
    }
    for (QListWidgetItem* item : file_list_->selectedItems()) {
        delete file_list_->takeItem(file_list_->row(item));
    }
    // A name that stood twice may stand once now, and no longer needs its folder: the list
    // follows.
    session_.remove_documents(rows);
}

void FilePanel::clear_files() {
    if (runs_.refuse_while_running()) {
        return;
    }
    const int listed = file_list_->count();
    if (listed > 0 &&
        !prompts_.question(
            QStringLiteral("清空列表"),
            QStringLiteral("从列表中移除全部 %1 个文件吗？\n（文件本身不会被删除）").arg(listed),
            QStringLiteral("清空"), QStringLiteral("取消"))) {
        return;
    }
    file_list_->clear();
    session_.clear_documents();
    refresh(); // the count too, when there was nothing to clear
}

} // namespace velmora
