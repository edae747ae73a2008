#pragma once
// "待处理文件": the list of the session's documents, one row each in their order, then the files
// that could not be read (marked, the reason as tooltip), and the buttons that add files and
// folders, remove the selected rows and clear the list.

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

#include "ui_style.h"
#include "widget_lock.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace velmora {

struct AddOutcome;
class Prompts;
class RunControl;
class Session;

class FilePanel : public QGroupBox {
    Q_OBJECT

public:
    FilePanel(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent = nullptr);

    // What the list shows, row for row: a file name, with enough of its folder to tell it from
    // another document of that name.
    QStringList rows() const;
    // Selects exactly these rows, the last of them current, as clicks with Ctrl held do.
    void select_rows(const QList<int>& rows);
    // The document the user points at: the current row while it is selected, else the first.
    int pointed_row() const;
    // The first of the selected rows, or the first row when none is selected.
    int first_selected_row() const;

    // The buttons are disabled while a run goes on; the list stays usable.
    void lock_for_run(bool locked);

public slots:
    void add_files();
    void add_folder();
    // Files and folders dropped onto the window or named on its command line, in the order
    // given: Word files as "添加文件" adds them, folders as "添加文件夹" does; anything else is
    // passed over.
    void add_paths(const QStringList& paths);
    void remove_selected();
    void clear_files();

signals:
    // A row was double-clicked.
    void document_activated(int row);
    // Adding ended: `note` says how many files failed, what was skipped and whether it was
    // cancelled (it may be empty); `tone` is a warning while files are missing.
    void adding_finished(const QString& note, velmora::Tone tone);
    void says(const QString& text, velmora::Tone tone);

private:
    // Every way of adding: files and folders, in the order given, loaded as one batch in the
    // background into a copy of the documents, which replaces the session's when it ends.
    void add_in_background(const QStringList& paths);
    // The status line says what was skipped and whether it was cancelled, and one box names the
    // files that failed.
    void finish_adding(const AddOutcome& outcome);
    // The rows from the session's documents, in place, so that the selection and the scroll
    // position stay.
    void refresh();
    // "共 N 个文件", or "已加载 N 个，M 个失败" while some files could not be read.
    QString loaded_text() const;

    Session& session_;
    Prompts& prompts_;
    RunControl& runs_;
    QListWidget* file_list_ = nullptr;
    QLabel* count_label_ = nullptr;
    QPushButton* add_file_button_ = nullptr;
    QPushButton* add_folder_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    QPushButton* clear_button_ = nullptr;
    WidgetLock lock_;
};

} // namespace velmora
