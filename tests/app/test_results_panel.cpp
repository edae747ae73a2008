// The results panel: its table and buttons, Preview and Extract on real documents, what the
// window shows while an extraction runs, and how each kind of content reads in the table.

#include <atomic>

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTest>

#include "app_documents.h"
#include "app_test_util.h"
#include "rules_file.h"
#include "suites.h"

namespace velmora::testing {
namespace {

// What the screen showed at each paint of the progress bar or the status line.
struct Frame {
    // Every frame holds the state of both widgets whichever of the two was painted, so this flag
    // is what lets the test sort bar values and status texts into separate lists.
    bool bar; // a paint of the progress bar (else of the status line)
    int value;
    QString status;
    bool bar_visible;
    bool extract_enabled;
    QRect bar_geometry;
    QRect label_geometry;
    bool label_fits; // the status line is as wide as its text
    bool field_selected;
    bool running; // painted while the run went on (not after its end)
};

// An event filter on the progress bar and the status line. At each of their paint events it
// samples the state of the window into a frame. It works on the window's thread; the thread of the
// run may read the two atomics, while the list of frames is meant for reading after the run.
class PaintRecorder : public QObject {
public:
    // Finds its widgets by object name and button text, then registers itself on the two whose
    // paints count. The filter has no parent, and Qt drops an event filter when its object is
    // destroyed, so it may go before the window does.
    explicit PaintRecorder(MainWindow& w)
        : w_(w)
        , bar_(child<QProgressBar>(w, "progress_bar"))
        , label_(child<QLabel>(w, "status_label"))
        , extract_(button(w, QStringLiteral("开始提取")))
        , output_(child<QLineEdit>(w, "output_path")) {
        bar_->installEventFilter(this);
        label_->installEventFilter(this);
    }
    QList<Frame> frames;
    // The value the progress bar last showed on the screen, and how many documents the status
    // line has named there, for the run's thread to wait on.
    std::atomic<int> bar_painted{-1};
    // The bar's counter starts at -1 and this one at 0. With the bar at -1, even a wait for step 0
    // needs one real paint of the bar, while no name is needed until step 1.
    std::atomic<int> documents_named{0};
    // Set by a posted event, when it arrives while the run still goes on.
    bool posted_arrived_during_run = false;
    // Keeps the probe event to a single posting, at the first paint seen.
    bool posted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter sees the event before the widget does, so the values taken here are those the
        // widget is about to draw.
        if (event->type() == QEvent::Paint) {
            if (watched == bar_) {
                // Written from the window's thread and read by the waiting step hook on the run's
                // thread, which is why a plain int would not do.
                bar_painted = bar_->value();
            } else if (label_->text().startsWith(QStringLiteral("正在处理")) &&
                       label_->text() != last_named_) {
                // Counts a document once however often its line is repainted: painting the text
                // for a.docx twice and then the one for b.docx adds 2, not 3. Texts that do not
                // begin with the processing prefix leave both the count and the remembered name
                // alone.
                last_named_ = label_->text();
                ++documents_named;
            }
            // The values fill Frame by position, in the order of its fields. Several of them are
            // bools side by side, so a swapped pair would still compile and quietly spoil the
            // checks made on the frames.
            frames.append({watched == bar_, bar_->value(), label_->text(), bar_->isVisible(),
                           extract_->isEnabled(), bar_->geometry(), label_->geometry(),
                           label_->width() >= label_->sizeHint().width(),
                           output_->hasSelectedText(), w_.runs().busy()});
            // The first paint posts an event to this object. It arrives only when the event loop
            // of the window's thread gets to it, which makes it a probe for whether the window
            // stays responsive. Qt takes ownership of the posted event.
            if (!posted) {
                posted = true;
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
            }
        }
        // Letting the event through keeps the widget drawing itself; returning true would swallow
        // the paint and leave it blank on the screen.
        return false;
    }
    // Events of type QEvent::User are delivered here. The flag becomes true only if the run is
    // still going on at delivery, so an event that had to wait for the end of the run leaves it
    // false.
    void customEvent(QEvent*) override { posted_arrived_during_run = w_.runs().busy(); }

private:
    MainWindow& w_;
    QProgressBar* bar_;
    QLabel* label_;
    QPushButton* extract_;
    QLineEdit* output_;
    // The last processing text counted, compared with the label at each paint to tell a new
    // document from a repaint.
    QString last_named_;
};

// The type stays at the default of ExtractRule, which the table shows as "关键词后"; the tests below
// rely on that text.
ExtractRule keyword_rule(const QString& name, const QString& keyword) {
    ExtractRule r;
    r.name = name;
    r.keyword = keyword;
    return r;
}

// Row and column are handed on as given. The fixture asks for row 2, column 2, where the generated
// form has its "甲公司" text.
ExtractRule cell_rule(const QString& name, int row, int column) {
    ExtractRule r;
    r.name = name;
    r.type = RuleType::CELL;
    r.row = row;
    r.column = column;
    return r;
}

// Wraps a content in a result with a fixed file and rule, for tests in which the content alone
// matters. The content is moved in, so a large table or picture is not copied here.
ExtractResult result_with(ExtractContent content) {
    return make_result(QStringLiteral("/x/a.docx"), QStringLiteral("a.docx"),
                       keyword_rule(QStringLiteral("规则"), QString()), std::move(content));
}

} // namespace

// Each test builds its own Harness and reaches the window through it. Tests that need real
// extraction load generated documents first; tests about display put results straight into the
// session and read the table. The temporary folder is the one piece of state in the class, and it
// is renewed around every test.
class ResultsPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // Three documents a, b, c and two rules, loaded the way the user does it.
    void load_three(Harness& h) {
        // The form number goes into the text of the document, so each file gives different
        // contents: a.docx reads "一号楼0" and b.docx "一号楼1". That is how later checks tell whose row
        // they look at.
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            // The letter is built as a QChar so that arg() inserts a character: for i = 1 the name
            // is b.docx, where the bare sum would insert the number 98.
            paths << write_form(dir->filePath(QStringLiteral("%1.docx").arg(QChar('a' + i))), i);
        }
        // One answer of the file dialog that carries all three paths, as when several files are
        // picked at once.
        h.log->file_lists = {paths};
        h.window->file_panel().add_files();
        // Waits for the work that adding files may start, so that the documents are in place
        // before a test goes on.
        h.window->runs().wait();
        // Two rules over three documents make the 6 results that many checks below count on, in
        // the order a, a, b, b, c, c.
        h.window->session().set_rules(
            {keyword_rule(QStringLiteral("工程名称"), QStringLiteral("工程名称")),
             cell_rule(QStringLiteral("施工单位"), 2, 2)});
    }
    static QStringList column(const QTableWidget* t, int c) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) {
            out << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<none>"));
        }
        return out;
    }

private slots:
    // Qt Test calls this before every test function and before every data row, so files written by
    // one case are never met by the next.
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    // Destroying the QTemporaryDir removes the folder with the documents in it.
    void cleanup() { dir.reset(); }

    // Checks the panel as it is built, without showing the window. The checks therefore look at
    // properties and at the layout tree instead of at what is visible.
    void panelLayout() {
        Harness h;
        MainWindow& w = *h.window;
        QTableWidget* t = child<QTableWidget>(w, "result_table");
        QCOMPARE(t->minimumHeight(), 250);
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(t->horizontalHeader()->stretchLastSection());
        QCOMPARE(t->columnCount(), 4);
        QStringList headers;
        for (int c = 0; c < 4; ++c) {
            headers << t->horizontalHeaderItem(c)->text();
        }
        QCOMPARE(headers, (QStringList{QStringLiteral("文件名"), QStringLiteral("规则名称"),
                                       QStringLiteral("规则类型"), QStringLiteral("提取内容")}));
        QCOMPARE(t->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(t->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
        // Column 3 is the last one, so the stretch flag checked above makes it fill the spare
        // width, while its own mode stays Interactive.
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(3), QHeaderView::Interactive);
        // The window is not shown here, so isVisible() would be false for any child. isHidden()
        // tells whether the header itself was hidden.
        QVERIFY(!t->verticalHeader()->isHidden());
        QCOMPARE(t->rowCount(), 0);

        QCOMPARE(button_face(button(w, QStringLiteral("开始提取"))),
                 QColor(QStringLiteral("#27AE60")));
        QVERIFY(button(w, QStringLiteral("开始提取"))->isEnabled());

        // Table, then the buttons side by side ("查看文档结构" next to "预览结果", "自动识别" next
        // to it), then the export group, in one group box.
        auto* panel = qobject_cast<QGroupBox*>(t->parentWidget());
        // The table's direct parent has to be the very object the window hands out as its results
        // panel, not a box nested inside it.
        QCOMPARE(panel, &w.results_panel());
        QCOMPARE(panel->title(), QStringLiteral("提取结果"));
        auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
        // QVERIFY leaves the function on failure, so a panel without a vertical layout is reported
        // here and the null pointer is not used below.
        QVERIFY(layout);
        QCOMPARE(layout->count(), 3);
        QCOMPARE(layout->itemAt(0)->widget(), t);
        // The middle entry is a nested layout and not a widget, so it is fetched with layout();
        // widget() would give null for it.
        QLayout* buttons = layout->itemAt(1)->layout();
        QVERIFY(qobject_cast<QHBoxLayout*>(buttons));
        QCOMPARE(buttons->itemAt(0)->widget(), button(w, QStringLiteral("预览结果")));
        QCOMPARE(buttons->itemAt(1)->widget(), button(w, QStringLiteral("查看文档结构")));
        QCOMPARE(buttons->itemAt(2)->widget(), button(w, QStringLiteral("自动识别")));
        QCOMPARE(buttons->itemAt(3)->widget(), button(w, QStringLiteral("开始提取")));
        auto* export_group = qobject_cast<QGroupBox*>(layout->itemAt(2)->widget());
        QCOMPARE(export_group, &exports(w));
        QCOMPARE(export_group->title(), QStringLiteral("导出设置"));
        // isAncestorOf() accepts any depth, so the export group may arrange its fields in inner
        // widgets without breaking this check.
        QVERIFY(export_group->isAncestorOf(child(w, "output_path")));
        QVERIFY(export_group->isAncestorOf(button(w, QStringLiteral("导出Excel"))));
    }

    // Crosses the two buttons with the two things that can be missing. Where with_documents is
    // false the rules are still there, and where it is true the rules are gone, so each case lacks
    // exactly one of them.
    void runsNeedDocumentsAndRules_data() {
        QTest::addColumn<bool>("extract");
        QTest::addColumn<bool>("with_documents");
        QTest::addColumn<QString>("text");
        QTest::newRow("preview, no document") << false << false << QStringLiteral("请先添加文件");
        QTest::newRow("preview, no rule") << false << true << QStringLiteral("请先添加提取规则");
        QTest::newRow("extract, no document") << true << false << QStringLiteral("请先添加文件");
        QTest::newRow("extract, no rule") << true << true << QStringLiteral("请先添加提取规则");
    }
    // Makes 6 results first, then takes away the documents or the rules and tries again. The
    // refused run must warn once and leave results, table, status line, progress bar and button as
    // they were.
    void runsNeedDocumentsAndRules() {
        QFETCH(bool, extract);
        QFETCH(bool, with_documents);
        QFETCH(QString, text);
        Harness h;
        MainWindow& w = *h.window;
        load_three(h);
        button(w, QStringLiteral("开始提取"))
            ->click(); // results of an earlier run, which a refused run keeps
        if (with_documents) {
            // Goes through the session and so skips the question that the panel's own button asks.
            w.session().clear_rules();
        } else {
            h.log->answers = {true}; // clear them
            button(w, QStringLiteral("清空列表"))->click();
        }
        // A marker text set after the clearing, which may write to the status line itself. If the
        // refused run touched the line, the marker would be gone at the check below.
        w.status_row().show_status(QStringLiteral("earlier"), Tone::Success);
        (extract ? button(w, QStringLiteral("开始提取")) : button(w, QStringLiteral("预览结果")))
            ->click();
        // Exactly one warning also shows that neither the first run nor the clearing produced one.
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("提示"));
        QCOMPARE(h.log->warnings[0].text, text);
        QCOMPARE(w.session().results().size(), 6);
        QCOMPARE(child<QTableWidget>(w, "result_table")->rowCount(), 6);
        QCOMPARE(status_text(w), QStringLiteral("earlier"));
        QVERIFY(!h.shown(child<QProgressBar>(w, "progress_bar")));
        QVERIFY(button(w, QStringLiteral("开始提取"))->isEnabled());
    }

    // A preview applies all the rules to one document, so two rules give two rows, both from
    // a.docx.
    void previewTakesTheFirstDocument() {
        // With a Harness made without an argument, results are read straight after the click. The
        // test of the running window passes true instead and has to wait for the end of the run.
        Harness h;
        MainWindow& w = *h.window;
        load_three(h);
        // The spy is set up before the click so that any movement of the bar would be caught. It
        // must stay empty: a preview shows no progress.
        QSignalSpy progress(child<QProgressBar>(w, "progress_bar"), &QProgressBar::valueChanged);
        button(w, QStringLiteral("预览结果"))->click();
        QCOMPARE(column(child<QTableWidget>(w, "result_table"), 0),
                 (QStringList{QStringLiteral("a.docx"), QStringLiteral("a.docx")}));
        QCOMPARE(column(child<QTableWidget>(w, "result_table"), 1),
                 (QStringList{QStringLiteral("工程名称"), QStringLiteral("施工单位")}));
        QCOMPARE(column(child<QTableWidget>(w, "result_table"), 2),
                 (QStringList{QStringLiteral("关键词后"), QStringLiteral("单元格")}));
        QCOMPARE(column(child<QTableWidget>(w, "result_table"), 3),
                 (QStringList{QStringLiteral("一号楼0"), QStringLiteral("甲公司0")}));
        QCOMPARE(w.session().results().size(), 2);
        // The stored result carries the full path of its document, while the table shows just the
        // file name.
        QCOMPARE(w.session().results()[1].path, w.session().documents()[0].path());
        QCOMPARE(status_text(w), QStringLiteral("预览完成"));
        QCOMPARE(status_style(w), QStringLiteral("color: #27AE60;"));
        QVERIFY(progress.isEmpty());
        QVERIFY(!h.shown(child<QProgressBar>(w, "progress_bar")));
    }

    // The run goes on off the window's thread: the window handles events and paints the bar
    // (documents done out of all) and the status line, with "开始提取" disabled throughout.
    void extractShowsProgressWhileTheWindowHandlesEvents() {
        // Here the run is still going on when the click returns, which the busy() check below
        // confirms. Every later look at the results therefore needs a wait() first.
        Harness h(true);
        MainWindow& w = *h.window;
        load_three(h);
        w.show();
        // Widgets of a window that is not on the screen get no paint events, and the recorder
        // would stay empty.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        button(w, QStringLiteral("预览结果"))
            ->click(); // a shorter table first: it stays until the run's rows are in
        w.runs().wait();
        w.activateWindow();
        // A widget has keyboard focus only in the active window, and the test ends by asking
        // whether the button has it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        button(w, QStringLiteral("开始提取"))->setFocus(); // as a click leaves it
        QCoreApplication::processEvents(); // the paints before the run are not the run's
        // Declared after the harness, so it is destroyed first, while the widgets it points to
        // still exist.
        PaintRecorder recorder(w);
        // Each document waits until the window has shown the one before: a slow batch, in which
        // every step reaches the screen.
        h.steps->set([&recorder](int done) {
            // Holds the run until both the bar and the status line have caught up: for done = 2,
            // the bar must have painted 2 and two documents must have been named. It stops after
            // 2000 rounds of 5 ms, about 10 seconds, so that a window that never paints makes the
            // test fail and not hang.
            for (int i = 0;
                 (recorder.bar_painted < done || recorder.documents_named < done) && i < 2000;
                 ++i) {
                QThread::msleep(5);
            }
        });

        button(w, QStringLiteral("开始提取"))->click();
        // Checked straight after the click, before any waiting: by now the button must be disabled
        // and the cancel button visible.
        QVERIFY(w.runs().busy());
        QVERIFY(!button(w, QStringLiteral("开始提取"))->isEnabled());
        QVERIFY(child(w, "cancel_button")->isVisible());
        // The paints and the posted event belong to this same thread, so they can reach the
        // recorder only if wait() lets events through while the run goes on.
        w.runs().wait();
        QVERIFY2(recorder.posted_arrived_during_run, "no event was handled during the run");

        QStringList statuses;
        QList<int> painted_values;
        for (const Frame& f : recorder.frames) {
            // After the end the bar is hidden and the button enabled again, so frames painted then
            // would fail the checks below.
            if (!f.running) {
                continue;
            }
            QVERIFY(f.bar_visible);
            QVERIFY(!f.extract_enabled);
            // Laid out in the status row, left of the status line, not where a hidden widget
            // happened to stand.
            QVERIFY(f.bar_geometry.right() < f.label_geometry.left());
            // Centres less than 8 pixels apart mean the same line of the window, even if the two
            // widgets differ a little in height.
            QVERIFY(qAbs(f.bar_geometry.center().y() - f.label_geometry.center().y()) < 8);
            QVERIFY2(f.label_fits, qPrintable(f.status));
            QVERIFY(!f.field_selected);
            // Keeps a value only when it differs from the one before, so repeated paints such as
            // 1, 1, 2, 2, 3 shrink to 1, 2, 3. The status texts are thinned out in the same way.
            if (f.bar && (painted_values.isEmpty() || painted_values.last() != f.value)) {
                painted_values << f.value;
            } else if (!f.bar && f.status.startsWith(QStringLiteral("正在处理")) &&
                       (statuses.isEmpty() || statuses.last() != f.status)) {
                statuses << f.status;
            }
        }
        // Cuts off whatever was painted before the first finished document, such as a starting 0.
        // From 1 on, every step must be there and in order.
        QCOMPARE(painted_values.mid(painted_values.indexOf(1)), (QList<int>{1, 2, 3}));
        QCOMPARE(child<QProgressBar>(w, "progress_bar")->maximum(), 3);
        QCOMPARE(statuses, (QStringList{QStringLiteral("正在处理: a.docx"),
                                        QStringLiteral("正在处理: b.docx"),
                                        QStringLiteral("正在处理: c.docx")}));

        QCOMPARE(w.session().results().size(), 6);
        QCOMPARE(column(child<QTableWidget>(w, "result_table"), 0),
                 (QStringList{QStringLiteral("a.docx"), QStringLiteral("a.docx"),
                              QStringLiteral("b.docx"), QStringLiteral("b.docx"),
                              QStringLiteral("c.docx"), QStringLiteral("c.docx")}));
        // Rows 2 and 3 are those of the second document, so their texts end in 1: the contents
        // stayed with their own file.
        QCOMPARE(column(child<QTableWidget>(w, "result_table"), 3).mid(2, 2),
                 (QStringList{QStringLiteral("一号楼1"), QStringLiteral("甲公司1")}));
        QCOMPARE(status_text(w), QStringLiteral("提取完成，共 6 条记录"));
        QCOMPARE(status_style(w), QStringLiteral("color: #27AE60;"));
        QVERIFY(!child<QProgressBar>(w, "progress_bar")->isVisible());
        QVERIFY(button(w, QStringLiteral("开始提取"))->isEnabled());
        // The focus that disabling took away is back; the folder field is not left selected.
        QVERIFY(button(w, QStringLiteral("开始提取"))->hasFocus());
        QVERIFY(!child<QLineEdit>(w, "output_path")->hasSelectedText());

        // A preview afterwards shrinks the table to the first document's rows.
        h.steps->set(nullptr);
        button(w, QStringLiteral("预览结果"))->click();
        w.runs().wait();
        QCOMPARE(child<QTableWidget>(w, "result_table")->rowCount(), 2);
    }

    // The results stay until the next run, and the table cannot be edited: an edit would never
    // reach the workbook.
    void resultsOutliveTheDocumentsAndCannotBeEdited() {
        // Tries every usual way into a cell editor, then removes documents and rules, and expects
        // the table and the stored results to be the same as before.
        Harness h;
        MainWindow& w = *h.window;
        load_three(h);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        button(w, QStringLiteral("开始提取"))->click();
        QTableWidget* t = child<QTableWidget>(w, "result_table");
        // The rectangle is in the coordinates of the viewport, which is why the mouse events go to
        // viewport() and not to the table.
        const QRect cell = t->visualItemRect(t->item(0, 3));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(t, Qt::Key_F2);
        QTest::keyClicks(t, QStringLiteral("x"));
        // Editing a text cell would open a line edit somewhere below the table. findChild()
        // searches all depths, so finding none means that no editor opened.
        QVERIFY(!t->findChild<QLineEdit*>());
        QCOMPARE(t->item(0, 3)->text(), QStringLiteral("一号楼0"));
        h.log->answers = {true}; // clear them
        button(w, QStringLiteral("清空列表"))->click();
        w.session().clear_rules();
        QCOMPARE(t->rowCount(), 6);
        QCOMPARE(w.session().results().size(), 6);
        // Looks at the session as well as the table, since the table could keep its old rows even
        // if the stored results were lost.
        QCOMPARE(display_text(w.session().results()[0].content), QStringLiteral("一号楼0"));
    }

    // After a run, every change of the documents or the rules leaves the results out of date,
    // and the status line says so in the warning colour; what changes neither does not.
    void changesLeaveResultsOutOfDate_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stale");
        // The same strings name the data rows and select the branch in the test. A name added here
        // needs a branch there as well; without one nothing would change, and the case would fail
        // for not being stale.
        const char* stale[] = {"add a file",  "remove a file", "clear the files",
                               "add a rule",  "delete a rule", "clear the rules",
                               "move a rule", "load rules",    "choose a template"};
        for (const char* change : stale) {
            QTest::newRow(change) << QString::fromUtf8(change) << true;
        }
        // Actions that end with the same documents and rules, in the same order. Adding a listed
        // file or moving the first rule up reaches the code that makes changes, but has nothing to
        // change.
        const char* kept[] = {"switch the mode",        "add a file already listed",
                              "cancel dialogs",         "delete without a selection",
                              "move the first rule up", "decline a template"};
        for (const char* change : kept) {
            QTest::newRow(change) << QString::fromUtf8(change) << false;
        }
    }
    void changesLeaveResultsOutOfDate() {
        QFETCH(QString, change);
        QFETCH(bool, stale);
        Harness h;
        MainWindow& w = *h.window;
        load_three(h);
        // There must be fresh results before the change, as the check is about results turning
        // stale.
        button(w, QStringLiteral("开始提取"))->click();
        const QString templ = write_form_template(dir->filePath(QStringLiteral("模板.docx")));
        const QString rules_file = dir->filePath(QStringLiteral("规则.json"));
        // The file holds the same two rules as the session, so the "load rules" case shows that
        // loading counts as a change even when the rules come out equal.
        QVERIFY(write_rules_file(rules_file, w.session().rules()));

        if (change == QLatin1String("add a file")) {
            h.log->file_lists = {{write_form(dir->filePath(QStringLiteral("d.docx")), 3)}};
            w.file_panel().add_files();
        } else if (change == QLatin1String("remove a file")) {
            w.file_panel().select_rows({1});
            w.file_panel().remove_selected();
        } else if (change == QLatin1String("clear the files")) {
            h.log->answers = {true}; // clear them
            w.file_panel().clear_files();
        } else if (change == QLatin1String("add a rule")) {
            // The editor refuses a rule without a name, so one has to be filled in before adding.
            edit_entry(w, [](RuleEntry& e) { e.name = QStringLiteral("新规则"); });
            editor(w).add_rule();
        } else if (change == QLatin1String("delete a rule")) {
            w.rule_panel().set_current_row(0);
            w.rule_panel().delete_rule();
        } else if (change == QLatin1String("clear the rules")) {
            h.log->answers = {true}; // clear them
            w.rule_panel().clear_rules();
        } else if (change == QLatin1String("move a rule")) {
            // The set of rules stays the same and only their order differs; that alone makes the
            // results out of date.
            w.rule_panel().set_current_row(0);
            w.rule_panel().move_rule_down();
        } else if (change == QLatin1String("load rules")) {
            h.log->files = QStringList{rules_file};
            h.log->answers = {true};
            w.rule_panel().load_rules();
        } else if (change == QLatin1String("choose a template")) {
            h.log->answers = {true};
            template_row(w).choose_template(templ);
        } else if (change == QLatin1String("switch the mode")) {
            // Goes to the template mode and back, so the window ends in the mode it started in.
            child<QRadioButton>(w, "template_mode")->click();
            child<QRadioButton>(w, "custom_mode")->click();
        } else if (change == QLatin1String("add a file already listed")) {
            // Hands the dialog a path that is already in the list.
            h.log->file_lists = {{document_paths(w).first()}};
            w.file_panel().add_files();
        } else if (change == QLatin1String("cancel dialogs")) {
            w.file_panel().add_files();
            w.file_panel().add_folder();
            w.rule_panel().load_rules();
            template_row(w).select_template();
        } else if (change == QLatin1String("delete without a selection")) {
            // Nothing has been selected since the files were loaded, so both calls have no row to
            // work on.
            w.file_panel().remove_selected();
            w.rule_panel().delete_rule();
        } else if (change == QLatin1String("move the first rule up")) {
            w.rule_panel().set_current_row(0);
            w.rule_panel().move_rule_up();
        } else if (change == QLatin1String("decline a template")) {
            h.log->answers = {false};
            template_row(w).choose_template(templ);
        }

        QCOMPARE(w.session().results_stale(), stale);
        // Stale results are marked and not thrown away: all 6 stay in both groups of cases.
        QCOMPARE(w.session().results().size(), 6);
        if (stale) {
            // Compares just the end of the text, so the line may first say what was changed.
            QVERIFY2(status_text(w).endsWith(QStringLiteral("结果已过期，请重新提取")),
                     qPrintable(status_text(w)));
            QCOMPARE(status_style(w), QStringLiteral("color: #F39C12;"));
        } else {
            QVERIFY(!status_text(w).contains(QStringLiteral("过期")));
        }
        // With the documents or the rules cleared, a run would be refused with a warning, so the
        // way back to fresh results cannot be tried in those cases.
        if (!w.session().has_documents() || w.session().rules().isEmpty()) {
            return;
        }
        // A new run brings the results up to date.
        button(w, QStringLiteral("预览结果"))->click();
        QVERIFY(!w.session().results_stale());
        QCOMPARE(status_text(w), QStringLiteral("预览完成"));
        QCOMPARE(status_style(w), QStringLiteral("color: #27AE60;"));
    }

    // Names as wide as they are (within a limit), the content taking the rest; a row as high as
    // the lines its content shows, and back to one line when the next run has no such content.
    void columnsAndRowsFitTheirContent() {
        // Uses results set by hand, so that the lengths of names and contents are known. Widths
        // and heights need a window that is on the screen and laid out, hence the show, the resize
        // and the handling of events before any measuring.
        Harness h;
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(1400, 900); // the test screen is small; the window on a 1920 x 1080 one
        QCoreApplication::processEvents();
        QTableWidget* t = child<QTableWidget>(w, "result_table");
        const TableRecord table{{{QStringLiteral("项目"), QStringLiteral("内容")},
                                 {QStringLiteral("施工单位"), QStringLiteral("甲公司")},
                                 {QStringLiteral("监理单位"), QStringLiteral("乙公司\n二部")}}};
        ExtractRule rule = keyword_rule(QStringLiteral("第155号工程的验收结论"), QString());
        w.session().set_results(
            {make_result(QStringLiteral("/x/form_00155.docx"), QStringLiteral("form_00155.docx"),
                         rule, QStringLiteral("合格")),
             make_result(QStringLiteral("/x/form_00155.docx"), QStringLiteral("form_00155.docx"),
                         rule, table)});
        const QFontMetrics fm = t->fontMetrics();
        // Measures the file name and rule name columns with the table's own font; each must hold
        // its text without cutting it.
        for (int c = 0; c < 2; ++c) {
            const QString text = t->item(0, c)->text();
            QVERIFY2(t->columnWidth(c) >= fm.horizontalAdvance(text), qPrintable(text));
        }
        // Kept for later: the row must return to this height once a one-line content replaces the
        // table.
        const int one_line = t->rowHeight(0);
        // Three table rows are joined by 2 line breaks, and the cell "乙公司\n二部" brings one more.
        // That makes 3 breaks, so 4 lines, which is the height asked for next.
        QCOMPARE(t->item(1, 3)->text().count(QLatin1Char('\n')), 3);
        QVERIFY(t->rowHeight(1) >= 4 * fm.lineSpacing());
        // The content column reaches the table's right edge.
        const int right = t->columnViewportPosition(3) + t->columnWidth(3);
        // Equal to the viewport's width, neither less nor more: no empty strip is left and no
        // horizontal scrolling is needed for this content.
        QCOMPARE(right, t->viewport()->width());

        // A very long file name is held to a limit.
        w.session().set_results(
            {make_result(QStringLiteral("/x/y.docx"), QString(200, QChar(0x6587)), rule,
                         QStringLiteral("合格"))});
        // The limit is 30 percent of the viewport, but at least 120 pixels: a viewport of 1300
        // pixels allows 390, and one of 300 still allows 120. The 200 characters of the name would
        // need far more.
        QVERIFY(t->columnWidth(0) <= std::max(120, t->viewport()->width() * 3 / 10));
        QCOMPARE(t->item(0, 0)->toolTip(), QStringLiteral("/x/y.docx"));
        QCOMPARE(t->rowHeight(0), one_line);
        // Its whole text is in the tooltip of a long content.
        w.session().set_results({result_with(QString(300, QChar(0x5B57)))});
        // Asks whether the text is contained and not whether it is equal, so the tooltip may wrap
        // it in markup.
        QVERIFY(t->item(0, 3)->toolTip().contains(QString(300, QChar(0x5B57))));
    }

    // One result for each kind of content, with the empty forms beside the filled ones. The checks
    // address them by row, so the order of the list below matters: pictures are rows 5 and 6,
    // tables 7 and 8, and the text of two lines is row 9.
    void tableShowsEachKindOfContent() {
        Harness h;
        MainWindow& w = *h.window;
        // 2048 bytes make exactly 2.0 KB, and a run of the letter x is not a picture that could be
        // decoded.
        const QByteArray png(2048, 'x');
        const TableRecord table{{{QStringLiteral("项目"), QStringLiteral("内容")},
                                 {QStringLiteral("施工单位"), QStringLiteral("甲<公司>\n二部")}}};
        w.session().set_results({
            result_with(QStringLiteral("一号楼")),
            result_with(QStringList{QStringLiteral("施工单位"), QStringLiteral("甲公司")}),
            result_with(QStringList{}),
            result_with(QString()),
            result_with(std::monostate{}),
            result_with(ImageRecord{QStringLiteral("rId1"), png, QStringLiteral("image/png")}),
            result_with(ImageRecord{QStringLiteral("rId2"), QByteArray(), QString()}),
            result_with(table),
            result_with(TableRecord{}),
            result_with(QStringLiteral("第一行\n第二行")),
        });
        const QTableWidget* t = child<QTableWidget>(w, "result_table");
        QCOMPARE(column(t, 3),
                 (QStringList{QStringLiteral("一号楼"), QStringLiteral("['施工单位', '甲公司']"),
                              QString(), QString(), QString(), QStringLiteral("[图片]"),
                              QStringLiteral("[图片]"),
                              QStringLiteral("项目 | 内容\n施工单位 | 甲<公司>\n二部"), QString(),
                              QStringLiteral("第一行\n第二行")}));
        // Bytes that are no picture Qt reads: their size alone.
        QCOMPARE(t->item(5, 3)->toolTip(), QStringLiteral("<p>图片 2.0 KB</p>"));
        QCOMPARE(t->item(6, 3)->toolTip(), QStringLiteral("<p>图片 0 字节</p>"));
        // A short text needs no tooltip, as the cell shows it whole, and an empty table has
        // nothing to show in one.
        QVERIFY(t->item(0, 3)->toolTip().isEmpty());
        QVERIFY(t->item(8, 3)->toolTip().isEmpty());
        // The whole table as a grid, its texts escaped.
        const QString tip = t->item(7, 3)->toolTip();
        QVERIFY2(tip.startsWith(QLatin1String("<table")), qPrintable(tip));
        // One grid row for each of the two table rows and one cell for each of the four texts. The
        // tags are counted without attributes, so adding any to them would break these counts.
        QCOMPARE(tip.count(QLatin1String("<tr>")), 2);
        QCOMPARE(tip.count(QLatin1String("<td>")), 4);
        // The angle brackets are escaped while the line break becomes a real <br>. Escaping has to
        // come first; done afterwards, it would turn the <br> into visible text.
        QVERIFY(tip.contains(QStringLiteral("甲&lt;公司&gt;<br>二部")));
        // Several lines read from their first.
        QCOMPARE(t->item(9, 3)->textAlignment(), int(Qt::AlignLeft | Qt::AlignTop));
        QCOMPARE(t->item(1, 0)->text(), QStringLiteral("a.docx"));
        QCOMPARE(t->item(1, 1)->text(), QStringLiteral("规则"));
        QCOMPARE(t->item(1, 2)->text(), QStringLiteral("关键词后"));
    }

    // The size reads in 字节, KB or MB; the picture shows small, never larger than it is, in
    // HTML that the tooltip's rich text draws.
    void pictureTooltipShowsSizeAndThumbnail() {
        Harness h;
        MainWindow& w = *h.window;
        // The size is passed along because PNG data contains zero bytes; a QByteArray made from
        // the pointer alone would end at the first of them.
        const auto png = [](int width, int height) {
            const std::string bytes = testkit::png_bytes(width, height);
            return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
        };
        const QByteArray wide = png(400, 200), small = png(3, 2);
        w.session().set_results({
            result_with(ImageRecord{QStringLiteral("r1"), wide, QStringLiteral("image/png")}),
            result_with(ImageRecord{QStringLiteral("r2"), small, QStringLiteral("image/png")}),
            result_with(ImageRecord{QStringLiteral("r3"), QByteArray(61408, 'x'), QString()}),
            result_with(ImageRecord{QStringLiteral("r4"), QByteArray(1023, 'x'), QString()}),
            result_with(ImageRecord{QStringLiteral("r5"), QByteArray(5 * 1024 * 1024 + 104858, 'x'),
                                    QString()}),
        });
        const QTableWidget* t = child<QTableWidget>(w, "result_table");
        // 61408 / 1024 is 59.97, which rounds to 60.0 with one decimal.
        QCOMPARE(t->item(2, 3)->toolTip(), QStringLiteral("<p>图片 60.0 KB</p>"));
        // One byte below 1024, the last size that still reads in plain bytes.
        QCOMPARE(t->item(3, 3)->toolTip(), QStringLiteral("<p>图片 1023 字节</p>"));
        // 5 * 1024 * 1024 + 104858 bytes is just over 5.1 times 1048576, so this case covers the
        // MB unit and its decimal.
        QCOMPARE(t->item(4, 3)->toolTip(), QStringLiteral("<p>图片 5.1 MB</p>"));

        // Captures the data URL, the width and the height. The URL is needed again below to ask
        // the rich text document for the same picture.
        const QRegularExpression img(QStringLiteral(
            "<img src=\"(data:image/png;base64,[^\"]+)\" width=\"(\\d+)\" height=\"(\\d+)\">"));
        const struct {
            int row;
            int width, height;
        } thumbnails[] = {{0, 160, 80}, {1, 3, 2}};
        // The 400 x 200 picture shrinks by 0.4 to 160 x 80 and keeps its proportions; the 3 x 2
        // one is below the limit and must not be blown up.
        for (const auto& c : thumbnails) {
            const QString tip = t->item(c.row, 3)->toolTip();
            const QRegularExpressionMatch m = img.match(tip);
            // Prints the first 200 characters on failure, since the encoded picture can make the
            // tooltip very long.
            QVERIFY2(m.hasMatch(), qPrintable(tip.left(200)));
            QCOMPARE(m.captured(2).toInt(), c.width);
            QCOMPARE(m.captured(3).toInt(), c.height);
            QTextDocument document;
            document.setHtml(tip);
            // Lets Qt's rich text load the picture from the data URL, as the tooltip would. The
            // decoded image itself must have the small size, so a full picture merely drawn
            // smaller would fail; an unreadable one gives a null image of size 0 x 0 and fails
            // too.
            const QImage shown =
                document.resource(QTextDocument::ImageResource, QUrl(m.captured(1)))
                    .value<QImage>();
            QCOMPARE(shown.size(), QSize(c.width, c.height));
        }
        // The line with the size comes before the picture.
        QVERIFY(t->item(0, 3)->toolTip().startsWith(QStringLiteral("<p>图片 ")));
    }

    // A table of 5000 rows must not put 5000 lines into a cell or its tooltip. The exact cut is
    // left open: both stay under 100 lines, the cell still starts with the first rows, and the
    // tooltip tells the full number of rows.
    void longTablesStayBounded() {
        Harness h;
        MainWindow& w = *h.window;
        TableRecord big;
        for (int r = 0; r < 5000; ++r) {
            big.data << QStringList{QString::number(r), QStringLiteral("值")};
        }
        w.session().set_results({result_with(big)});
        const QTableWidgetItem* item = child<QTableWidget>(w, "result_table")->item(0, 3);
        QVERIFY(item->text().startsWith(QStringLiteral("0 | 值\n1 | 值")));
        QVERIFY(item->text().count(QLatin1Char('\n')) < 100);
        QVERIFY(item->toolTip().count(QLatin1String("<tr>")) < 100);
        QVERIFY(item->toolTip().contains(QStringLiteral("共 5000 行")));
    }
};

// Returns the suite as a plain QObject, so the caller can run it without knowing the class, which
// is defined in this source file. The caller owns it.
std::unique_ptr<QObject> make_results_panel_tests() {
    return std::make_unique<ResultsPanel>();
}

} // namespace velmora::testing

#include "test_results_panel.moc"
