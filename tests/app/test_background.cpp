// The long work of the window on its worker thread: adding, .doc conversion, preview, extraction,
// template reading and export, each with progress and "取消"; what stays when a run is cancelled at
// its start, in its middle and at its end; the controls locked meanwhile; closing during a run.

#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app_documents.h"
#include "app_test_util.h"
#include "office_stand_in.h"
#include "suites.h"

namespace velmora::testing {
namespace {

// When the test presses "取消": before the run has reported anything, once two documents are
// done, or once every document is.
enum class CancelAt { Start, Middle, End };

QList<ExtractRule> two_rules() {
    ExtractRule keyword;
    keyword.name = QStringLiteral("工程名称");
    keyword.keyword = QStringLiteral("工程名称");
    ExtractRule cell;
    cell.name = QStringLiteral("施工单位");
    cell.type = RuleType::CELL;
    cell.row = 2;
    cell.column = 2;
    return {keyword, cell};
}

// What a result shows, for comparing two runs.
QStringList shown(const QList<ExtractResult>& results) {
    QStringList out;
    for (const ExtractResult& r : results) {
        out << r.path + QLatin1Char('|') + r.rule_name + QLatin1Char('|') + display_text(r.content);
    }
    return out;
}

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class BackgroundRuns : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    static constexpr int kForms = 6;

    QString forms_folder() {
        const QString folder = dir->filePath(QStringLiteral("forms"));
        if (!QFileInfo::exists(folder)) {
            for (int i = 0; i < kForms; ++i) {
                write_form(folder + QStringLiteral("/%1.docx").arg(i), i);
            }
        }
        return folder;
    }

    // Holds the next run at the step where `done` is `stop_at` (at every step when it is -1)
    // until the flag it gives is set; ten seconds at most, so that a test that goes wrong fails
    // instead of hanging.
    static std::shared_ptr<std::atomic<bool>> hold_run(Harness& h, int stop_at = -1) {
        auto released = std::make_shared<std::atomic<bool>>(false);
        h.steps->set([released, stop_at](int done) {
            for (int i = 0; (stop_at < 0 || done == stop_at) && !*released && i < 2000; ++i) {
                QThread::msleep(5);
            }
        });
        return released;
    }

    // Holds the next run where `at` says (as it begins, after two documents, after the last)
    // until "取消" has been pressed there. Set before the run's click; call what it gives right
    // after the click.
    static std::function<void()> cancel_at(Harness& h, CancelAt at, int total) {
        const int stop_at = at == CancelAt::Start ? 0 : at == CancelAt::Middle ? 2 : total;
        auto released = hold_run(h, stop_at);
        auto* cancel = child<QPushButton>(*h.window, "cancel_button");
        const auto press = [cancel, released] {
            if (cancel->isEnabled()) {
                cancel->click();
            }
            *released = true;
        };
        if (at == CancelAt::Start) {
            return press;
        }
        QObject::connect(&h.window->runs(), &RunControl::progress, cancel,
                         [press, stop_at](int done, int) {
                             if (done >= stop_at) {
                                 press();
                             }
                         });
        return [] {};
    }

    // A window that loaded the forms and has the two rules, without any run going on.
    void loaded(Harness& h) {
        h.log->directories = QStringList{forms_folder()};
        h.window->file_panel().add_folder();
        h.window->runs().wait();
        h.window->session().set_rules(two_rules());
    }

    static void cancel_cases() {
        QTest::addColumn<int>("at");
        QTest::newRow("at the start") << static_cast<int>(CancelAt::Start);
        QTest::newRow("in the middle") << static_cast<int>(CancelAt::Middle);
        QTest::newRow("at the end") << static_cast<int>(CancelAt::End);
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    // Adding: the documents loaded before the cancel stay, paired with the list, and the status
    // line says how many; a run not cancelled in time adds what a run on one thread adds.
    void addingCancelledKeepsWhatWasLoaded_data() { cancel_cases(); }
    void addingCancelledKeepsWhatWasLoaded() {
        QFETCH(int, at);
        Harness h(true);
        MainWindow& w = *h.window;
        h.log->directories = QStringList{forms_folder()};
        const auto after_click = cancel_at(h, static_cast<CancelAt>(at), kForms);
        QPushButton* add_file = button(w, QStringLiteral("添加文件"));
        QWidget* cancel = child(w, "cancel_button");
        QWidget* bar = child(w, "progress_bar");
        button(w, QStringLiteral("添加文件夹"))->click();
        QVERIFY(w.runs().busy());
        QVERIFY(!add_file->isEnabled() && !w.rule_panel().isEnabled());
        QVERIFY(cancel->isVisibleTo(&w) && bar->isVisibleTo(&w));
        after_click();
        w.runs().wait();

        const int n = static_cast<int>(w.session().documents().size());
        QVERIFY(file_list_paired(w));
        QVERIFY(!cancel->isVisibleTo(&w) && !bar->isVisibleTo(&w));
        QVERIFY(add_file->isEnabled() && w.rule_panel().isEnabled());
        Harness sync;
        sync.log->directories = QStringList{forms_folder()};
        sync.window->file_panel().add_folder();
        const QStringList all = document_paths(*sync.window);
        switch (static_cast<CancelAt>(at)) {
        case CancelAt::Start:
            QCOMPARE(n, 0);
            break;
        case CancelAt::Middle:
            QCOMPARE(n, 2);
            break;
        case CancelAt::End:
            QCOMPARE(document_paths(w), all);
            QCOMPARE(status_text(w), QStringLiteral("就绪"));
            return;
        }
        QCOMPARE(document_paths(w), all.mid(0, n));
        QCOMPARE(status_text(w), QStringLiteral("已取消添加，已加载 %1 个文件").arg(n));
    }

    // Extraction and preview: cancelled before their last document, the results (and the table)
    // stay those of the run before; otherwise they are exactly those of a run on one thread.
    void extractionCancelledKeepsEarlierResults_data() {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("at");
        for (const bool preview : {false, true}) {
            for (const CancelAt at : {CancelAt::Start, CancelAt::Middle, CancelAt::End}) {
                if (preview && at == CancelAt::Middle) {
                    continue; // a preview has one document
                }
                const char* when[] = {"start", "middle", "end"};
                QTest::addRow("%s, %s", preview ? "preview" : "extract", when[static_cast<int>(at)])
                    << preview << static_cast<int>(at);
            }
        }
    }
    void extractionCancelledKeepsEarlierResults() {
        QFETCH(bool, preview);
        QFETCH(int, at);
        Harness sync;
        loaded(sync);
        sync.window->results_panel().start_extract();
        const QStringList all = shown(sync.window->session().results());
        sync.window->results_panel().preview_results();
        const QStringList first = shown(sync.window->session().results());
        QCOMPARE(all.size(), kForms * 2);

        Harness h(true);
        MainWindow& w = *h.window;
        loaded(h);
        QPushButton* extract = button(w, QStringLiteral("开始提取"));
        QPushButton* preview_button = button(w, QStringLiteral("预览结果"));
        auto* table = child<QTableWidget>(w, "result_table");
        // Earlier results: a preview before an extraction, an extraction before a preview.
        (preview ? extract : preview_button)->click();
        w.runs().wait();
        const QStringList earlier = shown(w.session().results());
        const int earlier_rows = table->rowCount();

        const auto after_click = cancel_at(h, static_cast<CancelAt>(at), preview ? 1 : kForms);
        (preview ? preview_button : extract)->click();
        QVERIFY(w.runs().busy() && !extract->isEnabled() && !exports(w).isEnabled());
        after_click();
        w.runs().wait();

        if (static_cast<CancelAt>(at) == CancelAt::End) {
            QCOMPARE(shown(w.session().results()), preview ? first : all);
            QCOMPARE(table->rowCount(), w.session().results().size());
            return;
        }
        QCOMPARE(shown(w.session().results()), earlier);
        QCOMPARE(table->rowCount(), earlier_rows);
        QCOMPARE(status_text(w), preview ? QStringLiteral("已取消预览，结果保持不变")
                                         : QStringLiteral("已取消提取，结果保持不变"));
        QVERIFY(extract->isEnabled());
    }

    // During a run the window handles events; clicks on its disabled buttons, a drop and the
    // handlers called directly start nothing, then or later.
    void noSecondRunWhileOneGoesOn() {
        Harness h(true);
        MainWindow& w = *h.window;
        loaded(h);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The run waits at its start until the clicks below are done.
        auto released = hold_run(h);
        QSignalSpy ended(&w.runs(), &RunControl::finished);
        button(w, QStringLiteral("开始提取"))->click();
        QVERIFY(w.runs().busy());
        bool timer_fired = false;
        QTimer::singleShot(0, [&] { timer_fired = true; });
        QTRY_VERIFY(timer_fired);
        QVERIFY(w.runs().busy());

        QTest::mouseClick(button(w, QStringLiteral("开始提取")), Qt::LeftButton);
        QTest::mouseClick(button(w, QStringLiteral("导出Excel")), Qt::LeftButton);
        QTest::mouseClick(button(w, QStringLiteral("添加文件夹")), Qt::LeftButton);
        w.results_panel().start_extract();
        w.file_panel().add_paths({forms_folder()});
        QCOMPARE(status_text(w), QStringLiteral("正在处理，请等待完成或点击“取消”"));
        QVERIFY(h.log->sequence.isEmpty());

        *released = true;
        w.runs().wait();
        QTest::qWait(200);
        QCOMPARE(ended.size(), 1);
        QVERIFY(!w.runs().busy());
        QCOMPARE(w.session().results().size(), kForms * 2);
        QCOMPARE(w.session().documents().size(), std::size_t{kForms});
        QCOMPARE(status_text(w), QStringLiteral("提取完成，共 12 条记录"));
    }

    // Export: a busy bar and "正在导出…"; cancelled, nothing is written and the workbook there
    // before stays byte for byte, with no temporary file beside it.
    void exportCancelledWritesNothing() {
        Harness h(true);
        MainWindow& w = *h.window;
        loaded(h);
        w.results_panel().start_extract();
        w.runs().wait();
        const QString out_dir = dir->filePath(QStringLiteral("out"));
        QDir().mkpath(out_dir);
        exports(w).set_folder_text(out_dir);
        const QString target = out_dir + QStringLiteral("/提取结果.xlsx");
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier workbook");
        earlier.close();

        h.log->answers = {true}; // replace it
        button(w, QStringLiteral("导出Excel"))->click();
        QVERIFY(w.runs().busy());
        QCOMPARE(child<QProgressBar>(w, "progress_bar")->maximum(), 0);
        QCOMPARE(status_text(w), QStringLiteral("正在导出…"));
        child<QPushButton>(w, "cancel_button")->click();
        w.runs().wait();
        QCOMPARE(bytes_of(target), QByteArray("an earlier workbook"));
        QCOMPARE(QDir(out_dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(status_text(w), QStringLiteral("已取消导出，未写入文件"));
        QVERIFY(h.log->informations.isEmpty() && h.log->warnings.isEmpty());

        h.log->answers = {true};
        exports(w).export_excel();
        w.runs().wait();
        QCOMPARE(bytes_of(target).left(2), QByteArray("PK"));
        QCOMPARE(status_text(w), QStringLiteral("导出成功"));
        QCOMPARE(QDir(out_dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // An old .doc whose conversion would take half a minute: "取消" ends the office, the run
    // ends at once and nothing changes; for adding and for a template alike.
    void cancelEndsASlowConversion_data() {
        QTest::addColumn<bool>("as_template");
        QTest::newRow("adding") << false;
        QTest::newRow("template") << true;
    }
    void cancelEndsASlowConversion() {
        QFETCH(bool, as_template);
        Harness h(true);
        MainWindow& w = *h.window;
        const testkit::PathOverride office(testkit::write_office_stand_in(
            dir->filePath(QStringLiteral("office")), QStringLiteral("sleep 30")));
        const std::string compound = testkit::compound_file({"WordDocument", "1Table"});
        const QString old_doc = dir->filePath(QStringLiteral("旧.doc"));
        QFile f(old_doc);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(compound.data(), static_cast<qint64>(compound.size()));
        f.close();
        w.session().set_rules(two_rules());
        const QString before_template = w.session().template_path();

        QElapsedTimer clock;
        clock.start();
        if (as_template) {
            child<QRadioButton>(w, "template_mode")->click();
            template_row(w).choose_template(old_doc);
        } else {
            h.log->file_lists = {{old_doc}};
            w.file_panel().add_files();
        }
        QVERIFY(w.runs().busy());
        QTest::qWait(300);
        child<QPushButton>(w, "cancel_button")->click();
        w.runs().wait();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!w.session().has_documents());
        QCOMPARE(w.session().rules().size(), 2);
        QCOMPARE(w.session().template_path(), before_template);
        QCOMPARE(child<QLineEdit>(w, "template_path")->text(), before_template);
        QVERIFY(h.log->questions.isEmpty() && h.log->informations.isEmpty());
        QCOMPARE(status_text(w), as_template ? QStringLiteral("已取消读取模板")
                                             : QStringLiteral("已取消添加，已加载 0 个文件"));
    }

    // Closing during a run asks first; declined, the run goes on; agreed, the run is cancelled
    // and its thread waited for before the window closes, and what it loaded is dropped.
    void closingDuringARunAsksThenCancels() {
        Harness h(true);
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The run waits at its start until the window is closed for good.
        auto released = hold_run(h);
        h.log->directories = QStringList{forms_folder()};
        w.file_panel().add_folder();

        h.log->answers = {false};
        QVERIFY(!w.close());
        QVERIFY(w.isVisible() && w.runs().busy());
        QCOMPARE(h.log->questions.size(), 1);
        QCOMPARE(h.log->questions[0].title, QStringLiteral("正在处理"));

        h.log->answers = {true};
        *released = true;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(w.close());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!w.isVisible() && !w.runs().busy());
        QVERIFY(!w.session().has_documents());
        // Nothing of the run comes afterwards: no box, no list.
        QTest::qWait(200);
        QVERIFY(w.file_panel().rows().isEmpty());
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("question:正在处理")} +
                                      QStringList{QStringLiteral("question:正在处理")});

        // Without a run, the window closes without a word.
        Harness idle(true);
        idle.window->show();
        QVERIFY(idle.window->close());
        QVERIFY(idle.log->questions.isEmpty());
    }

    // An export that finishes while "正在处理" stands: agreed, the window says the file was saved
    // and closes (closing closes); nothing is said in a box beneath the question. Declined, the
    // end is said once the question is gone and the window stays.
    void closingWhileAnExportFinishesSaysSavedThenCloses_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("取消并关闭") << true;
        QTest::newRow("继续处理") << false;
    }
    void closingWhileAnExportFinishesSaysSavedThenCloses() {
        QFETCH(bool, close);
        Harness h(true);
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        loaded(h);
        w.results_panel().start_extract();
        w.runs().wait();
        exports(w).set_folder_text(dir->path());
        const QString target = dir->filePath(QStringLiteral("提取结果.xlsx"));

        auto released = hold_run(h);
        button(w, QStringLiteral("导出Excel"))->click();
        QVERIFY(w.runs().busy());
        QStringList seen_while_asked;
        h.log->on_question = [&] {
            // The export runs to its end while the user reads the question; the window goes
            // on handling events meanwhile, as a modal box does.
            *released = true;
            QVERIFY(QTest::qWaitFor([&] { return w.runs().work_ended(); }, 20000));
            QTest::qWait(50);
            seen_while_asked = h.log->sequence;
        };
        h.log->answers = {close};
        QCOMPARE(w.close(), close);
        QCOMPARE(seen_while_asked, QStringList{QStringLiteral("question:正在处理")});
        QCOMPARE(bytes_of(target).left(2), QByteArray("PK"));
        QCOMPARE(h.log->sequence, (QStringList{QStringLiteral("question:正在处理"),
                                               QStringLiteral("information:导出成功")}));
        QVERIFY(h.log->informations[0].text.contains(target));
        QCOMPARE(w.isVisible(), !close);
        QVERIFY(!w.runs().busy());
        QCOMPARE(status_text(w), QStringLiteral("导出成功"));
    }

    // Whatever escapes a run's work ends the run with its finish, told what it was, on a worker
    // thread as on the calling one; a run that throws nothing has no failure.
    void escapedExceptionsReachTheFinish_data() {
        QTest::addColumn<bool>("synchronous");
        QTest::addColumn<int>("thrown"); // 0: nothing, 1: bad_alloc, 2: runtime_error, 3: an int
        QTest::addColumn<QString>("failure"); // empty: none
        for (const bool synchronous : {false, true}) {
            const char* how = synchronous ? "calling thread" : "worker";
            QTest::addRow("%s, nothing", how) << synchronous << 0 << QString();
            QTest::addRow("%s, out of memory", how)
                << synchronous << 1 << QStringLiteral("内存不足，无法完成");
            QTest::addRow("%s, its own words", how) << synchronous << 2 << QStringLiteral("坏了");
            QTest::addRow("%s, not an exception", how)
                << synchronous << 3 << QStringLiteral("未知错误");
        }
    }
    void escapedExceptionsReachTheFinish() {
        QFETCH(bool, synchronous);
        QFETCH(int, thrown);
        QFETCH(QString, failure);
        BackgroundRun run(RunPolicy{synchronous, nullptr});
        std::optional<RunEnd> end;
        QVERIFY(run.start(
            [thrown](const RunContext& context) {
                context.report(1, 2);
                switch (thrown) {
                case 1:
                    throw std::bad_alloc();
                case 2:
                    throw std::runtime_error("坏了");
                case 3:
                    throw 3;
                default:
                    break;
                }
            },
            [&end](const RunEnd& e) { end = e; }));
        QTRY_VERIFY(end.has_value());
        QVERIFY(!run.busy());
        QVERIFY(!end->cancelled);
        QCOMPARE(end->failure.has_value(), !failure.isEmpty());
        if (end->failure) {
            QCOMPARE(end->failure->text, failure);
            QVERIFY(end->failure->kind ==
                    (thrown == 1 ? ErrorKind::OutOfMemory : ErrorKind::Failed));
        }
    }

    // An exception on the run's thread reaches the window as a failure with its text: adding
    // keeps the documents there before it (none of the run's), extraction shows what it had
    // extracted, a template or a workbook is not taken. Memory running out in the middle of the
    // run is the case in point.
    void failedRunsSaySo_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("title");
        QTest::newRow("adding") << "adding" << QStringLiteral("添加文件失败");
        QTest::newRow("template") << "template" << QStringLiteral("模板加载失败");
        QTest::newRow("extraction") << "extraction" << QStringLiteral("提取失败");
        QTest::newRow("export") << "export" << QStringLiteral("导出失败");
    }
    void failedRunsSaySo() {
        QFETCH(QString, run);
        QFETCH(QString, title);
        Harness h(true);
        MainWindow& w = *h.window;
        h.log->file_lists = {{write_form(dir->filePath(QStringLiteral("先/0.docx")), 0)}};
        w.file_panel().add_files();
        w.runs().wait();
        w.session().set_rules(two_rules());
        w.results_panel().preview_results();
        w.runs().wait();
        const QStringList documents = document_paths(w);
        exports(w).set_folder_text(dir->path());
        const QString template_path =
            write_form_template(dir->filePath(QStringLiteral("模板.docx")));

        // The run's thread runs out of memory as the run reports its second document (or, with
        // nothing to count, as it begins).
        const int at = run == QLatin1String("adding") || run == QLatin1String("extraction") ? 2 : 0;
        h.steps->set([at](int done) {
            if (done == at) {
                throw std::bad_alloc();
            }
        });
        if (run == QLatin1String("adding")) {
            h.log->directories = QStringList{forms_folder()};
            w.file_panel().add_folder();
        } else if (run == QLatin1String("template")) {
            template_row(w).choose_template(template_path);
        } else if (run == QLatin1String("extraction")) {
            h.log->directories = QStringList{forms_folder()};
            h.steps->set(nullptr);
            w.file_panel().add_folder();
            w.runs().wait();
            h.steps->set([](int done) {
                if (done == 2) {
                    throw std::bad_alloc();
                }
            });
            w.results_panel().start_extract();
        } else {
            exports(w).export_excel();
        }
        w.runs().wait();
        h.steps->set(nullptr);

        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, title);
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("内存不足，无法完成"));
        if (run == QLatin1String("template")) {
            // As for a template that cannot be read: the box says it, the line is as it was.
            QCOMPARE(status_text(w), QStringLiteral("预览完成"));
        } else {
            QCOMPARE(status_text(w), title);
            QCOMPARE(status_style(w), QStringLiteral("color: #E74C3C;"));
        }
        QVERIFY(h.log->informations.isEmpty() && h.log->questions.isEmpty());
        QVERIFY(button(w, QStringLiteral("开始提取"))->isEnabled() && w.rule_panel().isEnabled() &&
                exports(w).isEnabled());
        if (run == QLatin1String("adding")) {
            QCOMPARE(document_paths(w), documents);
            QVERIFY(file_list_paired(w));
        } else if (run == QLatin1String("template")) {
            QCOMPARE(w.session().rules(), two_rules());
            QVERIFY(w.session().template_path().isEmpty()); // as before the failed reading
        } else if (run == QLatin1String("extraction")) {
            // The results of the documents done before memory ran out, said plainly.
            QCOMPARE(w.session().results().size(), 2 * 2);
            QVERIFY(!w.session().results_stale());
        } else {
            QVERIFY(QDir(dir->path()).entryList({QStringLiteral("*.xlsx")}).isEmpty());
        }
    }

    // The coloured buttons: their colour, darker pressed, and grey while disabled, so that a
    // disabled one never looks ready. (Offscreen windows have no pointer to hover with.)
    void colouredButtonsShowTheirState_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("开始提取") << "extract"
                                  << "#27AE60"
                                  << "#1E8449";
        QTest::newRow("导出Excel") << "export"
                                   << "#2E86AB"
                                   << "#1A5276";
        QTest::newRow("查看教程") << "help"
                                  << "#F39C12"
                                  << "#B9770E";
    }
    void colouredButtonsShowTheirState() {
        QFETCH(QString, button);
        QFETCH(QString, colour);
        QFETCH(QString, pressed);
        Harness h;
        MainWindow& w = *h.window;
        auto* b = child<QPushButton>(w, qPrintable(button + QStringLiteral("_button")));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(button_face(b), QColor(colour));
        b->setDown(true);
        QCOMPARE(button_face(b), QColor(pressed));
        b->setDown(false);
        b->setEnabled(false);
        QCOMPARE(button_face(b), QColor(QStringLiteral("#D5D8DC")));
    }
};

std::unique_ptr<QObject> make_background_tests() {
    return std::make_unique<BackgroundRuns>();
}

} // namespace velmora::testing

#include "test_background.moc"
