#pragma once
// The main window: the menu bar, the mode group, the file, rule and results panels side by side
// and the status row beneath. It builds them around one session and wires them together; each
// panel keeps its own widgets and speaks through the session and its signals.

#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "background_run.h"
#include "extract_types.h"
#include "widget_lock.h"

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QGroupBox;
class QHBoxLayout;
class QSplitter;
class QMimeData;
class QRadioButton;
class QScrollArea;

namespace velmora {

class FieldDrop;
class FilePanel;
class Prompts;
class ResultsPanel;
class RulePanel;
class RunControl;
class Session;
class StatusRow;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The real dialogs and message boxes; the long work on a worker thread.
    MainWindow();
    // Chosen answers in place of the dialogs, and the long work run as `runs` says: for tests
    // and measurements. Callers include prompts.h.
    explicit MainWindow(std::unique_ptr<Prompts> prompts, RunPolicy runs = {});
    ~MainWindow() override;

    Session& session() { return *session_; }
    FilePanel& file_panel() { return *files_; }
    RulePanel& rule_panel() { return *rules_; }
    ResultsPanel& results_panel() { return *results_; }
    StatusRow& status_row() { return *status_; }
    RunControl& runs() { return *runs_; }

    // The program's command line as QCoreApplication::arguments() gives it: every argument after
    // the program's name is a file or folder, relative to the current folder, added as if dropped
    // once the event loop runs.
    void add_command_line_paths(const QStringList& arguments);

protected:
    // During a run, asks first; closing then cancels the run and waits for its thread.
    void closeEvent(QCloseEvent* event) override;
    // A drag is welcome when it carries a Word file or a folder from this computer; the drop
    // is taken as a copy and its paths added once the drag source has been let go.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The line edits take dropped text; files dropped on them still go to the file list, but
    // for the template and output folder fields, which take the one file or folder they name.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create_menu_bar();
    QScrollArea* create_scroll_area();
    QGroupBox* create_mode_group();
    QSplitter* create_panels();
    void create_status_row(QWidget* frame);
    void connect_panels();

    void lock_for_run(bool locked);
    // Puts a rule the outline proposes into the rule editor, in custom mode.
    void use_outline_rule(const ExtractRule& rule);
    // The panel field that takes a drag of one file or folder, if `field` is one.
    FieldDrop* field_drop(const QObject* field, const QMimeData& dragged, QString* path) const;
    // The paths added once the current event has been handled.
    void add_paths_soon(const QStringList& paths);
    // Files dropped on a line edit reach the window's own drag handling.
    void route_file_drops_of_line_edits();

    std::unique_ptr<Prompts> prompts_;
    Session* session_ = nullptr;
    RunControl* runs_ = nullptr;
    QScrollArea* scroll_area_ = nullptr;
    QRadioButton* custom_radio_ = nullptr;
    QRadioButton* template_radio_ = nullptr;
    FilePanel* files_ = nullptr;
    RulePanel* rules_ = nullptr;
    ResultsPanel* results_ = nullptr;
    StatusRow* status_ = nullptr;
    // While a run goes on: the mode, and what had the focus.
    WidgetLock mode_lock_;
    QPointer<QWidget> focus_before_run_;
};

} // namespace velmora
