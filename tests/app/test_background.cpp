// The long work of the window on its worker thread: adding, .doc conversion, preview, extraction,
// template reading and export, each with progress and "取消"; what stays when a run is cancelled at
// its start, in its middle and at its end; the controls locked meanwhile; closing during a run.

#include <atomic>
#include <functional>
#include <memory>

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
    static std::shared_ptr<std::atomic<bool>> hold_run(MainWindow& w, int stop_at = -1) {
        auto released = std::make_shared<std::atomic<bool>>(false);
        w.run->set_step_hook([released, stop_at](int done) {
            for (int i = 0; (stop_at < 0 || done == stop_at) && !*released && i < 2000; ++i) {
                QThread::msleep(5);
            }
        });
        return released;
    }

    // Holds the next run where `at` says (as it begins, after two documents, after the last)
    // until "取消" has been pressed there. Set before the run's click; call what it gives right
    // after the click.
    static std::function<void()> cancel_at(MainWindow& w, CancelAt at, int total) {
        const int stop_at = at == CancelAt::Start ? 0 : at == CancelAt::Middle ? 2 : total;
        auto released = hold_run(w, stop_at);
        const auto press = [&w, released] {
            if (w.btn_cancel->isEnabled()) {
                w.btn_cancel->click();
            }
            *released = true;
        };
        if (at == CancelAt::Start) {
            return press;
        }
        QObject::connect(w.run, &BackgroundRun::progress, w.btn_cancel,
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
        h.window->btn_add_folder->click();
        h.window->wait_for_run();
        h.window->rules = two_rules();
        h.window->update_rule_list();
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
        const auto after_click = cancel_at(w, static_cast<CancelAt>(at), kForms);
        w.btn_add_folder->click();
        QVERIFY(w.run->busy());
        QVERIFY(!w.btn_add_file->isEnabled() && !w.rule_panel->isEnabled());
        QVERIFY(w.btn_cancel->isVisibleTo(&w) && w.progress_bar->isVisibleTo(&w));
        after_click();
        w.wait_for_run();

        const int n = static_cast<int>(w.documents.size());
        QVERIFY(file_list_paired(w));
        QVERIFY(!w.btn_cancel->isVisibleTo(&w) && !w.progress_bar->isVisibleTo(&w));
        QVERIFY(w.btn_add_file->isEnabled() && w.rule_panel->isEnabled());
        Harness sync;
        sync.log->directories = QStringList{forms_folder()};
        sync.window->add_folder();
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
            QCOMPARE(w.status_label->text(), QStringLiteral("就绪"));
            return;
        }
        QCOMPARE(document_paths(w), all.mid(0, n));
        QCOMPARE(w.status_label->text(), QStringLiteral("已取消添加，已加载 %1 个文件").arg(n));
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
        sync.window->start_extract();
        const QStringList all = shown(sync.window->results);
        sync.window->preview_results();
        const QStringList first = shown(sync.window->results);
        QCOMPARE(all.size(), kForms * 2);

        Harness h(true);
        MainWindow& w = *h.window;
        loaded(h);
        // Earlier results: a preview before an extraction, an extraction before a preview.
        (preview ? w.btn_extract : w.btn_preview)->click();
        w.wait_for_run();
        const QStringList earlier = shown(w.results);
        const int earlier_rows = w.result_table->rowCount();

        const auto after_click = cancel_at(w, static_cast<CancelAt>(at), preview ? 1 : kForms);
        (preview ? w.btn_preview : w.btn_extract)->click();
        QVERIFY(w.run->busy() && !w.btn_extract->isEnabled() && !w.export_group->isEnabled());
        after_click();
        w.wait_for_run();

        if (static_cast<CancelAt>(at) == CancelAt::End) {
            QCOMPARE(shown(w.results), preview ? first : all);
            QCOMPARE(w.result_table->rowCount(), w.results.size());
            return;
        }
        QCOMPARE(shown(w.results), earlier);
        QCOMPARE(w.result_table->rowCount(), earlier_rows);
        QCOMPARE(w.status_label->text(), preview ? QStringLiteral("已取消预览，结果保持不变")
                                                 : QStringLiteral("已取消提取，结果保持不变"));
        QVERIFY(w.btn_extract->isEnabled());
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
        auto released = hold_run(w);
        QSignalSpy ended(w.run, &BackgroundRun::finished);
        w.btn_extract->click();
        QVERIFY(w.run->busy());
        bool timer_fired = false;
        QTimer::singleShot(0, [&] { timer_fired = true; });
        QTRY_VERIFY(timer_fired);
        QVERIFY(w.run->busy());

        QTest::mouseClick(w.btn_extract, Qt::LeftButton);
        QTest::mouseClick(w.btn_export, Qt::LeftButton);
        QTest::mouseClick(w.btn_add_folder, Qt::LeftButton);
        w.start_extract();
        w.add_dropped_paths({forms_folder()});
        QCOMPARE(w.status_label->text(), QStringLiteral("正在处理，请等待完成或点击“取消”"));
        QVERIFY(h.log->sequence.isEmpty());

        *released = true;
        w.wait_for_run();
        QTest::qWait(200);
        QCOMPARE(ended.size(), 1);
        QVERIFY(!w.run->busy());
        QCOMPARE(w.results.size(), kForms * 2);
        QCOMPARE(w.documents.size(), std::size_t{kForms});
        QCOMPARE(w.status_label->text(), QStringLiteral("提取完成，共 12 条记录"));
    }

    // Export: a busy bar and "正在导出…"; cancelled, nothing is written and the workbook there
    // before stays byte for byte, with no temporary file beside it.
    void exportCancelledWritesNothing() {
        Harness h(true);
        MainWindow& w = *h.window;
        loaded(h);
        w.btn_extract->click();
        w.wait_for_run();
        const QString out_dir = dir->filePath(QStringLiteral("out"));
        QDir().mkpath(out_dir);
        w.output_path->setText(out_dir);
        const QString target = out_dir + QStringLiteral("/提取结果.xlsx");
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier workbook");
        earlier.close();

        h.log->answers = {true}; // replace it
        w.btn_export->click();
        QVERIFY(w.run->busy());
        QCOMPARE(w.progress_bar->maximum(), 0);
        QCOMPARE(w.status_label->text(), QStringLiteral("正在导出…"));
        w.btn_cancel->click();
        w.wait_for_run();
        QCOMPARE(bytes_of(target), QByteArray("an earlier workbook"));
        QCOMPARE(QDir(out_dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(w.status_label->text(), QStringLiteral("已取消导出，未写入文件"));
        QVERIFY(h.log->informations.isEmpty() && h.log->warnings.isEmpty());

        h.log->answers = {true};
        w.btn_export->click();
        w.wait_for_run();
        QCOMPARE(bytes_of(target).left(2), QByteArray("PK"));
        QCOMPARE(w.status_label->text(), QStringLiteral("导出成功"));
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
        w.rules = two_rules();
        w.update_rule_list();
        const QString before_template = w.template_file;

        QElapsedTimer clock;
        clock.start();
        if (as_template) {
            w.radio_template->click();
            w.choose_template(old_doc);
        } else {
            h.log->file_lists = {{old_doc}};
            w.btn_add_file->click();
        }
        QVERIFY(w.run->busy());
        QTest::qWait(300);
        w.btn_cancel->click();
        w.wait_for_run();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(w.documents.empty());
        QCOMPARE(w.rules.size(), 2);
        QCOMPARE(w.template_file, before_template);
        QCOMPARE(w.template_path->text(), before_template);
        QVERIFY(h.log->questions.isEmpty() && h.log->informations.isEmpty());
        QCOMPARE(w.status_label->text(), as_template
                                             ? QStringLiteral("已取消读取模板")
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
        auto released = hold_run(w);
        h.log->directories = QStringList{forms_folder()};
        w.btn_add_folder->click();

        h.log->answers = {false};
        QVERIFY(!w.close());
        QVERIFY(w.isVisible() && w.run->busy());
        QCOMPARE(h.log->questions.size(), 1);
        QCOMPARE(h.log->questions[0].title, QStringLiteral("正在处理"));

        h.log->answers = {true};
        *released = true;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(w.close());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!w.isVisible() && !w.run->busy());
        QVERIFY(w.documents.empty());
        // Nothing of the run comes afterwards: no box, no list.
        QTest::qWait(200);
        QCOMPARE(w.file_list->count(), 0);
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("question:正在处理")} +
                                      QStringList{QStringLiteral("question:正在处理")});

        // Without a run, the window closes without a word.
        Harness idle(true);
        idle.window->show();
        QVERIFY(idle.window->close());
        QVERIFY(idle.log->questions.isEmpty());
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
        QPushButton* b = button == QLatin1String("extract")  ? w.btn_extract
                         : button == QLatin1String("export") ? w.btn_export
                                                             : w.help_btn;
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
