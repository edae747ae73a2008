// The export group: its fields, the folder dialog, every check before writing, and what the
// window reports for a written or a failed workbook.

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>

#include "app_documents.h"
#include "excel_exporter.h"
#include "app_test_util.h"
#include "zip_reader.h"
#include "suites.h"

namespace velmora::testing {

// Drives the main window's export group through a Harness and checks the workbook on disk, the
// status line and the boxes shown. A test builds its own Harness, puts results into the session,
// usually with previewed, fills the folder and name fields and clicks 导出Excel. The harness log
// works both ways: file_lists, directories, answers and choices are queued before the click that
// uses them, while warnings, questions, informations and urls are read after it. Files go into a
// temporary folder that init makes and cleanup removes. A slot ending in _data supplies the rows
// that the slot of the same name fetches.
class ExportPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // One document and one rule, previewed: the window holds one result.
    void previewed(Harness& h) {
        // The document goes into docs/, one level below the temporary folder, so a test that
        // exports to the top folder and lists its files finds nothing there but what the export
        // wrote.
        h.log->file_lists = {{write_form(dir->filePath(QStringLiteral("docs/a.docx")), 0)}};
        h.window->file_panel().add_files();
        ExtractRule rule;
        rule.name = QStringLiteral("工程名称");
        rule.keyword = QStringLiteral("工程名称");
        // Documents and rules must both be in place before the preview, which extracts from them.
        // One document and one rule give the single result that
        // writerFailuresAreShownInTheirOwnWords counts at its end.
        h.window->session().set_rules({rule});
        h.window->results_panel().preview_results();
    }
    static QByteArray head(const QString& path, int n = 2) {
        // Two bytes are enough to tell a workbook: an .xlsx is a zip package and starts with "PK".
        // A file that is missing or cannot be opened gives an empty array, so the caller's
        // comparison fails.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
    }

private slots:
    // Qt Test calls init and cleanup around each test function and around each data row, so a
    // workbook written by one row is gone before the next and cannot raise a replace question
    // there.
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    // The desktop folder the system reports, wherever it lives, where it exists; the home
    // folder otherwise.
    void defaultFolderIsTheDesktopThatExists_data() {
        QTest::addColumn<QString>("desktop");   // a folder made under home, empty: none
        QTest::addColumn<QString>("user_dirs"); // the desktop named in user-dirs.dirs
        QTest::addColumn<QString>("expected");  // under home
        // With no user-dirs.dirs, Qt takes the folder Desktop under home on Linux. This row has
        // that folder; the next one lacks it and so expects home itself.
        QTest::newRow("Desktop under home") << "Desktop"
                                            << ""
                                            << "Desktop";
        QTest::newRow("no desktop folder") << ""
                                           << ""
                                           << "";
        QTest::newRow("a desktop named in Chinese") << "桌面"
                                                    << "$HOME/桌面"
                                                    << "桌面";
        // A folder called Desktop exists here, but the system names 桌面, which does not. The answer
        // is home, not the Desktop folder that happens to be there.
        QTest::newRow("named but missing") << "Desktop"
                                           << "$HOME/桌面"
                                           << "";
    }
    void defaultFolderIsTheDesktopThatExists() {
        QFETCH(QString, desktop);
        QFETCH(QString, user_dirs);
        QFETCH(QString, expected);
        const QString home = dir->filePath(QStringLiteral("home"));
        // One mkpath makes both the home folder and its .config, where user-dirs.dirs is looked
        // up.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.config")));
        if (!desktop.isEmpty()) {
            QVERIFY(QDir(home).mkpath(desktop));
        }
        if (!user_dirs.isEmpty()) {
            QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            // The file holds a shell-like assignment, for example XDG_DESKTOP_DIR="$HOME/桌面".
            // $HOME is resolved at lookup, against the HOME set further down.
            dirs.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(user_dirs).toUtf8());
        }
        // Nothing between changing these variables and putting them back may be a QVERIFY or
        // QCOMPARE: a failed one returns from the function at once and would leave later tests
        // with a home folder that has been deleted. The text is therefore kept in shown and
        // compared at the end.
        const QByteArray saved_home = qgetenv("HOME");
        const QByteArray saved_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        QString shown;
        {
            // The window is built after the variables are set, since its starting folder depends
            // on them, and the scope destroys it before they are restored.
            Harness h;
            shown = exports(*h.window).folder_text();
        }
        qputenv("HOME", saved_home);
        // qgetenv gives a null array for a variable that was not set. It is removed again in that
        // case, as an empty value is not the same as none.
        if (saved_config.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", saved_config);
        }
        // An empty expected means home itself, without a trailing separator; otherwise the result
        // is, for instance, home/桌面.
        QCOMPARE(shown, QDir::toNativeSeparators(
                            expected.isEmpty() ? home : home + QLatin1Char('/') + expected));
    }

    void fieldsAtStart() {
        Harness h;
        MainWindow& w = *h.window;
        // The folder here is that of the machine running the test, so its name cannot be compared,
        // only that it is an existing folder.
        QVERIFY(QFileInfo(exports(w).folder_text()).isDir());
        QCOMPARE(exports(w).name_text(), QStringLiteral("提取结果"));
        QCOMPARE(exports(w).title(), QStringLiteral("导出设置"));
        // The button is looked up in the whole window and then shown to lie inside the export
        // group, so one of the same text elsewhere would not pass.
        QVERIFY(exports(w).isAncestorOf(button(w, QStringLiteral("浏览"))));
        QPushButton* export_button = button(exports(w), QStringLiteral("导出Excel"));
        QCOMPARE(button_face(export_button), QColor(QStringLiteral("#2E86AB")));
    }

    // Every drop-down of the window opens long enough for all its entries, none cut off behind
    // a scroll arrow, and draws them with the item view, which the style sheet's highlight reaches.
    void dropDownsOpenWhole() {
        Harness h;
        MainWindow& w = *h.window;
        w.show();
        // The popup can be measured only once its window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QComboBox*> boxes = w.findChildren<QComboBox*>();
        // Without a minimum count the loop would pass with no box to look at.
        QVERIFY(boxes.size() >= 3);
        for (QComboBox* box : boxes) {
            // A box on a hidden part of the window cannot open its list, so it is passed over
            // instead of failing.
            if (!box->isVisibleTo(&w)) {
                continue;
            }
            box->showPopup();
            QAbstractItemView* view = box->view();
            // The list may become visible only after further events, so the check is repeated
            // until it does or the time runs out.
            QTRY_VERIFY(view->isVisible());
            // The height needed is the sum of the row heights, since rows need not be equally
            // tall. A viewport at least that high shows every entry without scrolling.
            int rows = 0;
            for (int i = 0; i < box->count(); ++i) {
                rows += view->sizeHintForRow(i);
            }
            QVERIFY2(view->viewport()->height() >= rows, qPrintable(box->objectName()));
            QVERIFY2(!view->verticalScrollBar()->isVisible(), qPrintable(box->objectName()));
            // The cast gives null for a delegate of another class, which fails the check even when
            // the list opens at full height.
            QVERIFY2(qobject_cast<QStyledItemDelegate*>(box->itemDelegate()),
                     qPrintable(box->objectName()));
            box->hidePopup();
        }
    }

    // "图片尺寸" starts at 1280 像素; the size chosen is the one the workbook stores a large
    // photograph at, and 原图 stores it as the document holds it.
    void pictureSizeChoiceReachesTheWorkbook() {
        Harness h;
        MainWindow& w = *h.window;
        auto* sizes = w.findChild<QComboBox*>(QStringLiteral("picture_size"));
        QVERIFY(sizes && exports(w).isAncestorOf(sizes));
        QStringList items;
        for (int i = 0; i < sizes->count(); ++i) {
            items << sizes->itemText(i);
        }
        QCOMPARE(items, (QStringList{QStringLiteral("原图"), QStringLiteral("1280 像素"),
                                     QStringLiteral("640 像素")}));
        QCOMPARE(sizes->currentText(), QStringLiteral("1280 像素"));

        // The photograph is wider than 1280, so both fixed sizes have to shrink it and neither can
        // pass by leaving it alone.
        const std::string jpeg = testkit::photo_jpeg(1600, 1200);
        QVERIFY(!jpeg.empty());
        // The id rId1 ties the drawing in the paragraph to the image part; both calls must use the
        // same one or the picture has no data.
        const QString document =
            testkit::DocxBuilder()
                .xml("<w:p>" + testkit::picture_run("rId1") + "</w:p>")
                .image("rId1", jpeg, "media/photo.jpeg", "image/jpeg")
                .write(dir->filePath(QStringLiteral("photo.docx")));
        h.log->file_lists = {{document}};
        w.file_panel().add_files();
        ExtractRule rule;
        rule.name = QStringLiteral("照片");
        rule.type = RuleType::IMAGE;
        rule.image_index = 0;
        w.session().set_rules({rule});
        w.results_panel().preview_results();
        exports(w).set_folder_text(dir->path());

        // Picks a size, exports under a name equal to that size and returns the bytes of the first
        // picture in the workbook. A name for each choice keeps the exports in separate files, so
        // no replace question comes up. The preview ran once, before these calls, so the size must
        // take effect at export. An empty array means no picture was found.
        const auto stored = [&](const QString& choice) {
            sizes->setCurrentIndex(sizes->findText(choice));
            exports(w).set_name_text(choice);
            button(w, QStringLiteral("导出Excel"))->click();
            for (const testkit::ZipEntry& e :
                 testkit::read_zip(dir->filePath(choice + QStringLiteral(".xlsx")))) {
                // rfind with start position 0 can match only at the beginning, so this asks
                // whether the entry name starts with xl/media/.
                if (e.name.rfind("xl/media/", 0) == 0) {
                    return QByteArray::fromStdString(e.data);
                }
            }
            return QByteArray();
        };
        // The sides keep their 4:3 ratio: 1600 x 1200 times 0.4 is 640 x 480, and times 0.8 it is
        // 1280 x 960.
        QCOMPARE(QImage::fromData(stored(QStringLiteral("640 像素"))).size(), QSize(640, 480));
        QCOMPARE(QImage::fromData(stored(QStringLiteral("1280 像素"))).size(), QSize(1280, 960));
        // Compared byte by byte, not by size: a picture decoded and encoded again would have the
        // same dimensions but other bytes.
        QCOMPARE(stored(QStringLiteral("原图")), QByteArray::fromStdString(jpeg));
        QVERIFY(h.log->warnings.isEmpty());
    }

    void browseReplacesTheFolderUnlessCancelled() {
        Harness h;
        MainWindow& w = *h.window;
        const QString before = exports(w).folder_text();
        // No directory is queued yet, so this first dialog counts as cancelled: it is recorded,
        // and the field keeps its text.
        button(w, QStringLiteral("浏览"))->click();
        QCOMPARE(h.log->dialogs, QStringList{QStringLiteral("选择输出目录||")});
        QCOMPARE(exports(w).folder_text(), before);
        h.log->directories = QStringList{dir->path()};
        button(w, QStringLiteral("浏览"))->click();
        QCOMPARE(exports(w).folder_text(), dir->path());
    }

    void refusedBeforeWriting_data() {
        QTest::addColumn<bool>("with_results");
        QTest::addColumn<QString>("folder"); // "{tmp}" stands for the temporary folder
        QTest::addColumn<QString>("text");
        // The folder is a good one in this row, so the missing results are the one possible reason
        // to refuse.
        QTest::newRow("no results yet")
            << false << QStringLiteral("{tmp}") << QStringLiteral("请先提取数据");
        QTest::newRow("empty folder")
            << true << QString() << QStringLiteral("请选择有效的输出目录");
        // U+3000 is the full-width space of Chinese text; it counts as blank just like the
        // ordinary ones around it.
        QTest::newRow("blank folder")
            << true << QStringLiteral(" \u3000 ") << QStringLiteral("请选择有效的输出目录");
        // The folder is named, and what is wrong with it.
        // A relative one is not offered to be created: it would land in the working folder.
        QTest::newRow("missing relative folder")
            << true << QStringLiteral("没有这个目录")
            << QStringLiteral("输出目录不存在：\n没有这个目录\n\n请选择有效的输出目录");
        QTest::newRow("folder text names a file")
            << true << QStringLiteral("{tmp}/docs/a.docx")
            << QStringLiteral("输出目录不是文件夹：\n{tmp}/docs/a.docx\n\n请选择有效的输出目录");
    }
    void refusedBeforeWriting() {
        QFETCH(bool, with_results);
        QFETCH(QString, folder);
        QFETCH(QString, text);
        Harness h;
        MainWindow& w = *h.window;
        if (with_results) {
            previewed(h);
        } else {
            // Documents and rules are there, but nothing was extracted yet.
            h.log->file_lists = {{write_form(dir->filePath(QStringLiteral("a.docx")), 0)}};
            w.file_panel().add_files();
            w.session().set_rules({ExtractRule{}});
        }
        // The marker in the status line shows whether a refused export touched it: it must still
        // read "earlier" after the warning.
        w.status_row().show_status(QStringLiteral("earlier"), Tone::Success);
        // QFETCH gives a local copy, so replacing the placeholder in place leaves the data row as
        // it was.
        exports(w).set_folder_text(folder.replace(QStringLiteral("{tmp}"), dir->path()));
        button(w, QStringLiteral("导出Excel"))->click();
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("提示"));
        QCOMPARE(h.log->warnings[0].text, text.replace(QStringLiteral("{tmp}"), dir->path()));
        QCOMPARE(status_text(w), QStringLiteral("earlier"));
        QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("*.xlsx")}), QStringList());
    }

    // A missing folder is created on request, with the folders above it; declined, nothing is
    // made; one that cannot be made says so.
    void missingFolderIsCreatedOnRequest() {
        Harness h;
        MainWindow& w = *h.window;
        previewed(h);
        // Two levels are missing, 新 and 结果 inside it, so creating the folder has to make its
        // parent too.
        const QString folder = dir->filePath(QStringLiteral("新/结果"));
        exports(w).set_folder_text(folder);
        button(w, QStringLiteral("导出Excel"))->click();
        // With no answer queued the question counts as declined. The sequence holds that one
        // entry, so no further box followed it.
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("question:输出目录不存在")});
        QCOMPARE(h.log->questions[0].text,
                 QStringLiteral("输出目录不存在：\n%1\n\n要创建此文件夹吗？")
                     .arg(QDir::toNativeSeparators(folder)));
        QCOMPARE(h.log->questions[0].accept_text, QStringLiteral("创建此文件夹"));
        // The upper folder is checked, since finding 结果 absent would not show that 新 had been left
        // unmade.
        QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("新"))));

        h.log->answers = {true};
        button(w, QStringLiteral("导出Excel"))->click();
        QVERIFY(h.log->warnings.isEmpty());
        // The same click that agreed to the folder also writes the workbook; no second click is
        // needed.
        QCOMPARE(head(folder + QStringLiteral("/提取结果.xlsx")), QByteArray("PK"));

        // Beneath a file: no folder can be made there.
        h.log->answers = {true};
        exports(w).set_folder_text(dir->filePath(QStringLiteral("docs/a.docx/结果")));
        button(w, QStringLiteral("导出Excel"))->click();
        // One question was declined, one accepted and this is the third: the user is asked first,
        // and the failure shows only when the folder is actually tried.
        QCOMPARE(h.log->questions.size(), 3);
        QCOMPARE(h.log->warnings.size(), 1);
        QVERIFY(h.log->warnings[0].text.startsWith(QStringLiteral("无法创建输出目录")));
    }

    // A folder where the workbook would go is nothing to replace: the writer says why it fails.
    void writerFailuresAreShownInTheirOwnWords() {
        Harness h;
        MainWindow& w = *h.window;
        previewed(h);
        // This makes a folder whose name is exactly that of the workbook, which blocks the writer.
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("提取结果.xlsx")));
        exports(w).set_folder_text(dir->path());
        button(w, QStringLiteral("导出Excel"))->click();
        QVERIFY(h.log->questions.isEmpty());
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("导出失败"));
        // The exporter's own words, unchanged.
        const QString path = exports(w).folder_text() + QStringLiteral("/提取结果.xlsx");
        // The exporter is called directly with the path and results the window used, so both fail
        // for the same reason and their texts can be compared.
        const Result<ExportReport> exported = export_results(path, w.session().results());
        QVERIFY(!exported);
        const QString said = exported.error().text;
        QVERIFY(!said.isEmpty());
        QCOMPARE(h.log->warnings[0].text, said);
        QVERIFY(h.log->informations.isEmpty());
        QCOMPARE(status_text(w), QStringLiteral("导出失败"));
        QCOMPARE(status_style(w), QStringLiteral("color: #E74C3C;"));
        // A failed export keeps the results, so the user can choose another folder and export
        // without extracting again.
        QCOMPARE(w.session().results().size(), 1);
    }

    // A table longer than a sheet: the workbook is written, its last row and a warning say that
    // the rule after the table did not fit.
    void aFullSheetIsWrittenAndWarnedAbout() {
        Harness h;
        MainWindow& w = *h.window;
        TableRecord table;
        // An Excel sheet has 1048576 rows. The first and last rows here hold text, and the loop
        // adds the 1048574 empty ones between them, so the table alone has as many rows as a
        // sheet.
        table.data.reserve(1048576);
        table.data << QStringList{QStringLiteral("首行")};
        for (int i = 2; i < 1048576; ++i) {
            table.data << QStringList{};
        }
        table.data << QStringList{QStringLiteral("末行")};
        ExtractRule whole;
        whole.name = QStringLiteral("整表");
        whole.type = RuleType::TABLE;
        ExtractRule name;
        name.name = QStringLiteral("工程名称");
        const QString doc = dir->filePath(QStringLiteral("a.docx"));
        // The results are put into the session directly, and a.docx is never written. Their order
        // matters: the table comes first and uses up the sheet, leaving no row for 一号楼.
        w.session().set_results(
            {make_result(doc, QStringLiteral("a.docx"), whole, table),
             make_result(doc, QStringLiteral("a.docx"), name, QStringLiteral("一号楼"))});
        exports(w).set_folder_text(dir->path());
        button(w, QStringLiteral("导出Excel"))->click();

        const QString written = dir->filePath(QStringLiteral("提取结果.xlsx"));
        const QString full = QStringLiteral("工作簿已满：1 条结果未写入");
        QCOMPARE(head(written), QByteArray("PK"));
        QCOMPARE(h.log->warnings.size(), 1);
        // The title still reports success, because the file was written, but the box is a warning
        // and no information box follows, so the loss is told once.
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("导出成功"));
        QCOMPARE(h.log->warnings[0].text,
                 QStringLiteral("文件已保存到:\n") + written + QStringLiteral("\n\n") + full);
        QVERIFY(h.log->informations.isEmpty());
        QCOMPARE(status_text(w), full);
        QCOMPARE(status_style(w), QStringLiteral("color: #F39C12;"));
    }

    // "导出成功" offers the workbook and its folder to the desktop; closing the box opens
    // nothing, and a desktop that cannot open it is named.
    void exportOffersToOpenTheFileOrItsFolder() {
        Harness h;
        MainWindow& w = *h.window;
        previewed(h);
        exports(w).set_folder_text(dir->path());
        const QString written = dir->filePath(QStringLiteral("提取结果.xlsx"));
        // Choice 0 opens the file and choice 1 its folder. The third click finds no choice left,
        // which counts as closing the box, so three exports give just two urls.
        h.log->choices = {0, 1};
        // The first click finds no workbook to replace; the later ones find the file just written
        // and each need a yes.
        h.log->answers = {true, true, true};
        for (int i = 0; i < 3; ++i) {
            button(w, QStringLiteral("导出Excel"))->click();
        }
        QCOMPARE(h.log->informations.size(), 3);
        QCOMPARE(h.log->informations[0].details, QStringLiteral("打开文件|打开所在文件夹|关闭"));
        QCOMPARE(h.log->urls,
                 (QList<QUrl>{QUrl::fromLocalFile(written), QUrl::fromLocalFile(dir->path())}));
        // The desktop now refuses the url. The warning must contain the path, so that the user can
        // still find the workbook by hand.
        h.log->open_url_answer = false;
        h.log->choices = {0};
        h.log->answers = {true};
        button(w, QStringLiteral("导出Excel"))->click();
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("无法打开"));
        QVERIFY(h.log->warnings[0].text.contains(written));
    }

    void writesWhereTheFieldsSay_data() {
        QTest::addColumn<QString>("folder_text"); // "{tmp}" stands for the temporary folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("defaults") << QStringLiteral("{tmp}") << QStringLiteral("提取结果")
                                  << QStringLiteral("{tmp}/提取结果.xlsx");
        QTest::newRow("empty name")
            << QStringLiteral("{tmp}") << QString() << QStringLiteral("{tmp}/提取结果.xlsx");
        QTest::newRow("blank name") << QStringLiteral("{tmp}") << QStringLiteral("  \t")
                                    << QStringLiteral("{tmp}/提取结果.xlsx");
        // Spaces around the name are dropped: " 报告 " is written as 报告.xlsx.
        QTest::newRow("name with spaces") << QStringLiteral("{tmp}") << QStringLiteral(" 报告 ")
                                          << QStringLiteral("{tmp}/报告.xlsx");
        // The extension is added whatever the name ends in, so a typed 报告.xlsx gives 报告.xlsx.xlsx.
        QTest::newRow("name ending in .xlsx")
            << QStringLiteral("{tmp}") << QStringLiteral("报告.xlsx")
            << QStringLiteral("{tmp}/报告.xlsx.xlsx");
        // Both the outer spaces and the trailing separator go, so the reported path has no double
        // slash.
        QTest::newRow("folder with spaces and a separator")
            << QStringLiteral("  {tmp}/  ") << QStringLiteral("报告")
            << QStringLiteral("{tmp}/报告.xlsx");
    }
    void writesWhereTheFieldsSay() {
        QFETCH(QString, folder_text);
        QFETCH(QString, name);
        QFETCH(QString, written);
        Harness h;
        MainWindow& w = *h.window;
        previewed(h);
        written.replace(QStringLiteral("{tmp}"), dir->path());
        // An older file is put at the target for each row, so each goes through the replace
        // question. Its text does not start with "PK", which lets the later check tell a new
        // workbook from the old file.
        QFile old(written);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file of the same name");
        old.close();

        exports(w).set_folder_text(folder_text.replace(QStringLiteral("{tmp}"), dir->path()));
        exports(w).set_name_text(name);
        // One yes is for the click below, the other for the second export at the end, which meets
        // the workbook written by the first.
        h.log->answers = {true, true};
        button(w, QStringLiteral("导出Excel"))->click();
        // value(0) gives an empty entry when there are no warnings, so the message can be built in
        // that case too, where [0] would be out of range.
        QVERIFY2(h.log->warnings.isEmpty(),
                 qPrintable(h.log->warnings.value(0).title + h.log->warnings.value(0).text));
        QCOMPARE(h.log->informations.size(), 1);
        QCOMPARE(h.log->informations[0].title, QStringLiteral("导出成功"));
        QCOMPARE(h.log->informations[0].text, QStringLiteral("文件已保存到:\n") + written);
        QCOMPARE(head(written), QByteArray("PK")); // replaced once the user agreed
        QCOMPARE(h.log->questions.size(), 1);
        QCOMPARE(h.log->questions[0].title, QStringLiteral("文件已存在"));
        QCOMPARE(h.log->questions[0].text,
                 QFileInfo(written).fileName() + QStringLiteral(" 已存在，是否替换？"));
        QCOMPARE(h.log->questions[0].accept_text, QStringLiteral("替换"));
        QCOMPARE(h.log->questions[0].reject_text, QStringLiteral("取消"));
        QCOMPARE(status_text(w), QStringLiteral("导出成功"));
        QCOMPARE(status_style(w), QStringLiteral("color: #27AE60;"));
        // The same results can be written again, and the fields stay as typed.
        QCOMPARE(exports(w).name_text(), name);
        button(w, QStringLiteral("导出Excel"))->click();
        QCOMPARE(h.log->informations.size(), 2);
        QCOMPARE(h.log->questions.size(), 2);
    }

    // Declining the replacement writes nothing: the earlier workbook stays as it was.
    void declinedReplacementKeepsTheEarlierFile() {
        Harness h;
        MainWindow& w = *h.window;
        previewed(h);
        const QString target = dir->filePath(QStringLiteral("提取结果.xlsx"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("last week's workbook");
        old.close();
        exports(w).set_folder_text(dir->path());
        h.log->answers = {false};
        button(w, QStringLiteral("导出Excel"))->click();
        QCOMPARE(h.log->questions.size(), 1);
        // The old text is 20 bytes long, so asking for 100 reads the whole file and would also
        // show anything appended to it.
        QCOMPARE(head(target, 100), QByteArray("last week's workbook"));
        QVERIFY(h.log->informations.isEmpty() && h.log->warnings.isEmpty());
        // The line still shows what the preview left there: a declined export reports neither
        // success nor failure.
        QCOMPARE(status_text(w), QStringLiteral("预览完成"));
        // Nothing else may remain beside the old workbook, such as a half-written file. The docs
        // folder is not listed, as QDir::Files leaves folders out.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("提取结果.xlsx")});
    }

    // Results that the documents or rules have left behind are exported only when the user
    // says so.
    void outOfDateResultsAreExportedOnlyWhenWanted_data() {
        QTest::addColumn<bool>("export_anyway");
        QTest::newRow("export anyway") << true;
        QTest::newRow("cancel") << false;
    }
    void outOfDateResultsAreExportedOnlyWhenWanted() {
        QFETCH(bool, export_anyway);
        Harness h;
        MainWindow& w = *h.window;
        previewed(h);
        // The entry has to be filled in before add_rule takes it. The rule added after the preview
        // is what makes the results out of date.
        edit_entry(w, [](RuleEntry& e) { e.name = QStringLiteral("后加的规则"); });
        editor(w).add_rule();
        exports(w).set_folder_text(dir->path());
        h.log->answers = {export_anyway};
        button(w, QStringLiteral("导出Excel"))->click();
        // No workbook exists yet, so the question about old results is the only one; agreeing to
        // it leads straight to the export.
        QCOMPARE(h.log->questions.size(), 1);
        QCOMPARE(h.log->questions[0].title, QStringLiteral("结果已过期"));
        QCOMPARE(h.log->questions[0].accept_text, QStringLiteral("仍然导出"));
        QCOMPARE(h.log->questions[0].reject_text, QStringLiteral("取消"));
        const QString target = dir->filePath(QStringLiteral("提取结果.xlsx"));
        QCOMPARE(QFileInfo::exists(target), export_anyway);
        QCOMPARE(h.log->informations.size(), export_anyway ? 1 : 0);
    }
};

// The class is local to this source, so this function is the way to reach it; the caller owns the
// object. The .moc include at the end belongs to a Q_OBJECT class defined in a .cpp and lets Qt
// Test find the slots.
std::unique_ptr<QObject> make_export_panel_tests() {
    return std::make_unique<ExportPanel>();
}

} // namespace velmora::testing

#include "test_export_panel.moc"
