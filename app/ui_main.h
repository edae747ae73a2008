#pragma once
// The main window: the working state of one session (documents, rules, results) and every
// widget and handler of the interface. Its operations are spread over one source file per
// panel or dialog (ui_*.cpp); moc needs only this header.

#include <memory>
#include <optional>
#include <utility>

#include <QLatin1String>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "background_run.h"
#include "document_set.h"
#include "extract_types.h"
#include "rule_types_ui.h"

class QComboBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace velmora {

struct ExportReport;
class OutlineDialog;
class Prompts;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QLatin1String COLOR_PRIMARY{"#2E86AB"};
    static constexpr QLatin1String COLOR_SUCCESS{"#27AE60"};
    static constexpr QLatin1String COLOR_WARNING{"#F39C12"};
    static constexpr QLatin1String COLOR_ERROR{"#E74C3C"};
    static constexpr QLatin1String COLOR_BG{"#F6F6F6"};
    static constexpr QLatin1String COLOR_BORDER{"#E0E0E0"};

    // The real dialogs and message boxes.
    MainWindow();
    // Chosen answers in place of the dialogs (tests); callers include prompts.h.
    explicit MainWindow(std::unique_ptr<Prompts> prompts);
    ~MainWindow() override;

    // The table numbers typed as "1", "1,2,3", "1-3" or mixed: ascending, no repeats, never
    // empty ([1] when nothing can be read), and the first of them.
    static std::pair<QList<int>, int> parse_table_indices(const QString& text);

    // Working state, open to the panels and to the tests that drive the window.
    DocumentSet documents;
    QList<ExtractRule> rules;
    QString extract_mode = QStringLiteral("custom");
    QString template_file; // empty while no template has been chosen
    QList<ExtractResult> results;
    // The documents or the rules changed after the run that gave `results`.
    bool results_stale = false;

    // Shell.
    QScrollArea* scroll_area = nullptr;
    QRadioButton* radio_custom = nullptr;
    QRadioButton* radio_template = nullptr;
    QPushButton* help_btn = nullptr;
    QProgressBar* progress_bar = nullptr;
    QPushButton* btn_cancel = nullptr; // "取消", beside the bar while a run goes on
    QLabel* status_label = nullptr;
    // The long work (adding, template, preview, extraction, export), one run at a time.
    BackgroundRun* run = nullptr;

    // File panel.
    QListWidget* file_list = nullptr;
    QLabel* file_count_label = nullptr;
    QPushButton* btn_add_file = nullptr;
    QPushButton* btn_add_folder = nullptr;
    QPushButton* btn_remove = nullptr;
    QPushButton* btn_clear = nullptr;

    // The rule panel, disabled as a whole while a run goes on.
    QGroupBox* rule_panel = nullptr;
    // Template row, first in the rule panel.
    QWidget* template_widget = nullptr;
    QLineEdit* template_path = nullptr;
    QPushButton* btn_select_template = nullptr;
    QPushButton* btn_create_template = nullptr;

    // Rule editor.
    QWidget* custom_widget = nullptr;
    QComboBox* rule_type_combo = nullptr;
    QLineEdit* rule_name = nullptr;
    QLabel* keyword1_label = nullptr; // "关键词1:", or "控件标签/标题:" for a form-field rule
    QLineEdit* keyword1 = nullptr;
    QLineEdit* keyword2 = nullptr;
    QLabel* search_in_label = nullptr; // "查找范围:", shown for the rules that read it
    QComboBox* search_in_combo = nullptr;
    QLineEdit* table_index = nullptr;
    QSpinBox* row_index = nullptr;
    QSpinBox* col_index = nullptr;
    QSpinBox* image_index = nullptr;
    QLabel* image_mode_label = nullptr;
    QComboBox* image_mode = nullptr;
    QLabel* image_table_label = nullptr;
    QSpinBox* image_table = nullptr;
    QLabel* image_row_label = nullptr;
    QSpinBox* image_row = nullptr;
    QLabel* image_col_label = nullptr;
    QSpinBox* image_col = nullptr;
    QPushButton* btn_add_rule = nullptr;
    QListWidget* rule_list = nullptr;
    QPushButton* btn_rule_up = nullptr;
    QPushButton* btn_rule_down = nullptr;
    QPushButton* btn_rule_del = nullptr;
    QPushButton* btn_rule_clear = nullptr;
    // Rule sets, on their own row under the list's four buttons.
    QPushButton* btn_save_rules = nullptr;
    QPushButton* btn_load_rules = nullptr;

    // Results panel.
    QTableWidget* result_table = nullptr;
    QPushButton* btn_preview = nullptr;
    QPushButton* btn_outline = nullptr; // "查看文档结构", enabled while documents are loaded
    QPushButton* btn_extract = nullptr;

    // Export group, at the bottom of the results panel.
    QLineEdit* output_path = nullptr;
    QPushButton* btn_browse = nullptr;
    QLineEdit* output_name = nullptr;
    QPushButton* btn_export = nullptr;
    QGroupBox* export_group = nullptr; // disabled as a whole while a run goes on

public slots:
    void set_extract_mode(const QString& mode);

    void add_files();
    void add_folder();
    void remove_selected();
    void clear_files();
    void update_file_count();
    // Files and folders dropped onto the window, in the order dropped: Word files as
    // "添加文件" adds them, folders as "添加文件夹" does; anything else is passed over.
    void add_dropped_paths(const QStringList& paths);
    // The program's command line as QCoreApplication::arguments() gives it: every argument after
    // the program's name is a file or folder, relative to the current folder, added as if dropped
    // once the event loop runs.
    void add_command_line_paths(const QStringList& arguments);

    void on_rule_type_changed(int index);
    void on_image_mode_changed(int index);
    // Fills the editor with the rule's type and the fields that type reads, so that adding
    // gives the rule back (within the fields' ranges); the other fields keep their values.
    // A placeholder rule, which the editor does not offer, leaves the editor as it was: false.
    bool fill_editor(const ExtractRule& rule);
    void add_rule();
    void update_rule_list();
    void delete_rule();
    void clear_rules();
    void move_rule_up();
    void move_rule_down();
    void save_rules();
    void load_rules();

    void select_template();
    // Makes `path` the template and its placeholders the rules, as choosing it in the dialog does.
    void choose_template(const QString& path);
    void create_template();
    // Reads the rules of `template_file` in the background, then asks before they replace the
    // list's. When the user cancels the reading or keeps the list's rules, `before` is the
    // template again. A failure is reported.
    void load_template_rules(const QString& before);

    void preview_results();
    // Preview on the document at this position of the file list, in place of the first.
    void preview_document(int index);
    // Opens "文档结构" on the document selected in the file list (the first if none is); a
    // click there fills the rule editor.
    void show_outline();
    void start_extract();
    void update_result_table();

    void browse_output();
    void export_excel();

    void show_about_dialog();
    void open_website();
    void show_help();

    // Asks the run going on to stop; it ends at its next check between documents or steps.
    void cancel_run();
    // Until the run going on, if any, has ended and its outcome is in (events are handled
    // meanwhile): for tests and measurements.
    void wait_for_run();

protected:
    // During a run, asks first; closing then cancels the run and waits for its thread.
    void closeEvent(QCloseEvent* event) override;
    // A drag is welcome when it carries a Word file or a folder from this computer; the drop
    // is taken as a copy and its paths added once the drag source has been let go.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The line edits take dropped text; files dropped on them still go to the file list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init_ui();
    void create_menu_bar();
    QGroupBox* create_file_panel();
    QGroupBox* create_rule_panel();
    QWidget* create_template_row();
    QWidget* create_custom_editor();
    QGroupBox* create_preview_panel();
    QGroupBox* create_export_group();
    // Sets the status line's text and colour.
    void set_status(const QString& text, QLatin1String color);
    // The documents or the rules changed: results of an earlier run are out of date.
    void results_outdated();
    // results_outdated, then the status line says so.
    void inputs_changed();
    // The status line after a change of documents or rules: `note` and, when the results are
    // out of date, that they are. Without either it keeps what it said.
    void show_inputs_status(const QString& note = QString());
    // Whether `path` may be written: nothing is there, or the user agreed to replace it.
    bool may_write(const QString& path);
    // Whether `incoming` rules from `source` ("模板", "规则文件") may replace the list: it is
    // empty, or the user agreed.
    bool may_replace_rules(int incoming, const QString& source);
    // Runs `work` off the window's thread: the controls that could change its input are
    // disabled, the progress bar (a busy bar when `busy_bar`), "取消" and `status` show. Once it
    // ended, the controls and the status line are put back and `finish` runs here. While another
    // run goes on nothing starts: the status line says so and false comes back.
    bool run_in_background(const QString& status, bool busy_bar, BackgroundRun::Work work,
                           BackgroundRun::Finish finish);
    // Whether a new run may not start now (one is going on); the status line then says why.
    bool refuse_while_running();
    void lock_for_run(bool locked);
    void show_run_progress(int done, int total, const QString& doing);
    // The type and picture mode chosen in the editor's combos.
    std::optional<RuleType> chosen_rule_type() const;
    PictureMode chosen_picture_mode() const;
    // Shows exactly the picture fields that add_rule reads for the given type and mode.
    void show_picture_fields(bool image_type, PictureMode mode);
    // Every way of adding: files and folders, in the order given, loaded as one batch in the
    // background into a copy of the document set, which replaces the window's when it ends
    // (when cancelled, with the documents loaded so far).
    void add_paths_in_background(const QStringList& paths);
    // Every way of adding ends here: the list follows the set, the status line says what was
    // skipped, whether it was cancelled and whether results are out of date, and one box names
    // the files that failed.
    void finish_adding(const AddOutcome& outcome);
    // After a template was read (or failed to be, `read` says why): asks before its
    // rules replace the list's, and reports. False when the user kept the list's rules.
    bool use_template_rules(const Result<QList<ExtractRule>>& read);
    // Every rule on each of `docs` in the background, in their order; the results replace the
    // table's once all are in. A cancelled run leaves the results as they were.
    void extract_in_background(std::vector<Document> docs, bool preview);
    // The end of an export: what was written, or why nothing was.
    void report_export(const Result<ExportReport>& outcome, const QString& output_file);
    // The list's rows from the document set, in place: a file name that several documents share
    // shows with enough of each one's folder to tell them apart.
    void refresh_file_list();
    // What the template or output folder field takes from a drag, the empty text for anything
    // that goes to the file list; and putting it in.
    QString taken_by_field(const QObject* field, const QMimeData& dragged) const;
    void fill_field(QObject* field, const QString& path);
    // add_dropped_paths once the current event has been handled.
    void add_paths_soon(const QStringList& paths);
    // Files dropped on a line edit reach the window's own drag handling.
    void route_file_drops_of_line_edits();

    // Puts a rule the outline proposes into the rule editor, in custom mode.
    void use_outline_rule(const ExtractRule& rule);

    std::unique_ptr<Prompts> prompts;
    QPointer<OutlineDialog> outline_dialog; // the one open, if any
    // What was enabled before a run disabled it, and what had the focus.
    QList<QPair<QPointer<QWidget>, bool>> locked_;
    QPointer<QWidget> focus_before_run_;
    QString status_before_run_;
    QString status_style_before_run_;
};

} // namespace velmora
