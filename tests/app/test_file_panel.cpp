// The file panel with real generated documents: the list and the document set stay paired.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_util.h"
#include "document_paths.h"
#include "docx_builder.h"
#include "suites.h"

namespace velmora::testing {

// Adds, removes and clears documents through the file panel and checks that its rows, the
// session's document set, the count label and the status line agree. The helpers write readable
// and unreadable documents into a temporary folder made anew by init. A test queues the paths a
// dialog shall return in the harness log, clicks a button or calls the panel, then compares rows,
// document_paths and file_list_paired. A queued list serves one dialog, and a dialog with nothing
// queued counts as cancelled. The test of old .doc files uses a background harness and has to wait
// for each run before it goes on.
class FilePanel : public QObject {
    Q_OBJECT

    QString docx(const QString& rel) {
        const QString path = dir->filePath(rel);
        // The builder is given a path whose folders may not exist yet, such as 甲/报告.docx, so they
        // are made first.
        QDir().mkpath(QFileInfo(path).path());
        return testkit::DocxBuilder().paragraph("工程名称：一号楼").write(path);
    }
    QString broken(const QString& rel) {
        const QString path = dir->filePath(rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            // The name ends in .docx but the content is no zip package, so the file is found and
            // then fails to open. That gives another reason than a file that does not exist.
            f.write("this is not a zip package");
        }
        return path;
    }
    static QStringList rows(MainWindow& w) { return w.file_panel().rows(); }
    // A stand-in "soffice" first on PATH that turns each N.doc it is given into outdir/N.docx
    // (a copy of `package`), announcing each as LibreOffice does.
    QString stand_in_office(const QString& package) {
        const QString bin = dir->filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile f(bin + QStringLiteral("/soffice"));
        if (f.open(QIODevice::WriteOnly)) {
            // The script remembers the previous argument, so the one after --outdir becomes the
            // output folder; --outdir must come before the documents. Given --outdir /o /x/甲.doc,
            // it copies the package to /o/甲.docx and prints one "convert" line. %1 is filled with
            // the package path before the script is written.
            f.write(QStringLiteral("#!/bin/sh\nout=''\nprev=''\nfor a in \"$@\"; do\n"
                                   "  if [ \"$prev\" = --outdir ]; then out=\"$a\"; fi\n"
                                   "  case \"$a\" in *.doc) n=$(basename \"$a\" .doc); cp '%1' "
                                   "\"$out/$n.docx\"; echo \"convert $a -> $out/$n.docx\";; esac\n"
                                   "  prev=\"$a\"\ndone\n")
                        .arg(package)
                        .toUtf8());
            f.close();
        }
        // Without the execute bit the search through PATH would pass this file over.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return bin;
    }

    std::unique_ptr<QTemporaryDir> dir;

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void panelWidgets() {
        Harness h;
        MainWindow& w = *h.window;
        auto* list = child<QListWidget>(w.file_panel(), "file_list");
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->minimumHeight(), 280);
        QCOMPARE(w.file_panel().title(), QStringLiteral("待处理文件"));
        // Two rows of two buttons under the list and its count.
        auto* grid = w.file_panel().findChild<QGridLayout*>();
        QVERIFY(grid);
        const char* texts[] = {"添加文件", "添加文件夹", "删除选中", "清空列表"};
        for (int i = 0; i < 4; ++i) {
            // If a button is not in the grid, getItemPosition leaves these values alone, and the
            // row of -1 fails the comparison below.
            int row = -1, column = -1, rows = 0, columns = 0;
            grid->getItemPosition(
                grid->indexOf(button(w.file_panel(), QString::fromUtf8(texts[i]))), &row, &column,
                &rows, &columns);
            // The texts are in reading order: 删除选中 is number 2, so it belongs in row 1, column 0.
            QCOMPARE(row, i / 2);
            QCOMPARE(column, i % 2);
        }
    }

    // A path already listed is skipped, and the status line counts it; another folder's file of
    // the same name is a report of its own, listed with its folder.
    void addFilesSkipsListedPathsAndKeepsSameNames() {
        Harness h;
        MainWindow& w = *h.window;
        const QString first = docx(QStringLiteral("甲/报告.docx"));
        const QString second = docx(QStringLiteral("乙.docx"));
        const QString same_name = docx(QStringLiteral("丙/报告.docx"));
        // Two lists are queued, one for the click and one for the later call. The second repeats
        // both listed paths around one new file, which gives the count of 2 skipped.
        h.log->file_lists = {{first, second}, {first, same_name, second}};

        button(w, QStringLiteral("添加文件"))->click();
        QCOMPARE(h.log->dialogs, QStringList{QStringLiteral(
                                     "选择Word文档||Word文档 (*.docx *.doc);;所有文件 (*)")});
        // Files chosen together come in natural order of their paths (乙 U+4E59 before 甲).
        QCOMPARE(rows(w), (QStringList{QStringLiteral("乙.docx"), QStringLiteral("报告.docx")}));
        QCOMPARE(document_paths(w), (QStringList{second, first}));
        QVERIFY(file_list_paired(w));
        QCOMPARE(status_text(w), QStringLiteral("就绪"));

        w.file_panel().add_files();
        // The new file is appended: a later addition does not sort itself in among the rows
        // already there.
        QCOMPARE(document_paths(w), (QStringList{second, first, same_name}));
        // The label of a row already listed changes as well: 报告.docx gains （甲） as soon as a second
        // file of that name arrives.
        QCOMPARE(rows(w), (QStringList{QStringLiteral("乙.docx"), QStringLiteral("报告.docx（甲）"),
                                       QStringLiteral("报告.docx（丙）")}));
        // The label carries just the folder's name; the tooltip gives the full path.
        QCOMPARE(child<QListWidget>(w, "file_list")->item(2)->toolTip(), same_name);
        QVERIFY(file_list_paired(w));
        QCOMPARE(status_text(w), QStringLiteral("已跳过 2 个已在列表中的文件"));
        QVERIFY(h.log->warnings.isEmpty());

        // Once one of them is gone, the other needs no folder.
        w.file_panel().select_rows({1});
        w.file_panel().remove_selected();
        QCOMPARE(rows(w), (QStringList{QStringLiteral("乙.docx"), QStringLiteral("报告.docx")}));
    }

    // One file reached by the dialog, a drop and its folder, written in different forms, is one
    // document.
    void oneFileIsOneDocumentHoweverItIsNamed() {
        Harness h;
        MainWindow& w = *h.window;
        const QString file = docx(QStringLiteral("甲/报告.docx"));
        // The folder 乙 inside 甲 is never made, so "./" and "乙/.." have to be taken out of the path
        // as text, without following it on disk.
        h.log->file_lists = {{dir->filePath(QStringLiteral("甲/./乙/../报告.docx"))}};
        w.file_panel().add_files();
        QCOMPARE(document_paths(w), QStringList{file});
        // add_paths takes the paths directly, with no dialog in between.
        w.file_panel().add_paths({file});
        h.log->directories = QStringList{dir->filePath(QStringLiteral("甲/"))};
        w.file_panel().add_folder();
        QCOMPARE(document_paths(w), QStringList{file});
        // The message is that of the last addition, the folder, which found the one file already
        // listed.
        QCOMPARE(status_text(w), QStringLiteral("已跳过 1 个已在列表中的文件"));
        // A path relative to the working folder must come out as the same absolute path, or the
        // file could be listed twice.
        const QString relative = QDir::current().relativeFilePath(file);
        QCOMPARE(document_path(relative), file);
    }

    // The labels are worked out from the path text alone: none of these files exists.
    void labelsTellSameNamesApart_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("different names")
            << QStringList{QStringLiteral("/a/甲.docx"), QStringLiteral("/a/乙.docx")}
            << QStringList{QStringLiteral("甲.docx"), QStringLiteral("乙.docx")};
        // 其他.docx has a name of its own, so it stays without a folder although its neighbours show
        // theirs.
        QTest::newRow("folders differ")
            << QStringList{QStringLiteral("/p/项目A/报告.docx"),
                           QStringLiteral("/p/项目B/报告.docx"), QStringLiteral("/p/其他.docx")}
            << QStringList{QStringLiteral("报告.docx（项目A）"),
                           QStringLiteral("报告.docx（项目B）"), QStringLiteral("其他.docx")};
        // Two of the folders are both called 验收, so the parent is needed to tell them apart. The
        // third file, in 整改, gets two levels as well, so that labels of one file name have the
        // same depth.
        QTest::newRow("folders of one name, in different places")
            << QStringList{QStringLiteral("/2023/验收/报告.docx"),
                           QStringLiteral("/2024/验收/报告.docx"),
                           QStringLiteral("/2024/整改/报告.docx")}
            << QStringList{QStringLiteral("报告.docx（2023/验收）"),
                           QStringLiteral("报告.docx（2024/验收）"),
                           QStringLiteral("报告.docx（2024/整改）")};
        // Both folders are called 报告, so the drive is shown too, with the backslashes kept as they
        // were.
        QTest::newRow("Windows paths")
            << QStringList{QStringLiteral("C:\\报告\\a.docx"), QStringLiteral("D:\\报告\\a.docx")}
            << QStringList{QStringLiteral("a.docx（C:\\报告）"),
                           QStringLiteral("a.docx（D:\\报告）")};
        // A file at the root has no folder name to show, so the root itself, "/", takes its place.
        QTest::newRow("one at the top")
            << QStringList{QStringLiteral("/a.docx"), QStringLiteral("/x/a.docx")}
            << QStringList{QStringLiteral("a.docx（/）"), QStringLiteral("a.docx（x）")};
    }
    void labelsTellSameNamesApart() {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, labels);
        QCOMPARE(file_list_labels(paths), labels);
    }

    void addFilesReportsFilesThatCannotBeOpened() {
        Harness h;
        MainWindow& w = *h.window;
        const QString good = docx(QStringLiteral("好.docx"));
        const QString bad = broken(QStringLiteral("坏.docx"));
        const QString missing = dir->filePath(QStringLiteral("无.docx"));
        // The unreadable file is given first, yet the rows below start with 好.docx: failed files
        // come after the loaded ones.
        h.log->file_lists = {{bad, good, missing}};
        w.file_panel().add_files();
        // The failed files stay in the list, marked, after the box is gone.
        QCOMPARE(rows(w),
                 (QStringList{QStringLiteral("好.docx"), QStringLiteral("坏.docx（未能读取）"),
                              QStringLiteral("无.docx（未能读取）")}));
        QVERIFY(file_list_paired(w));
        QCOMPARE(status_text(w), QStringLiteral("已加载 1 个，2 个失败"));
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("部分文件加载失败"));
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("成功加载 1 个文件\n2 个文件加载失败"));
        // Each failed file, named with its reason, one a line.
        const QStringList failed = h.log->warnings[0].details.split(QLatin1Char('\n'));
        QCOMPARE(failed.size(), 2);
        // The text before the reason is 9 characters longer than the path: 7 for 无法打开文档 and its
        // space, 2 for the colon and space. More than 10 therefore asks for a reason of at least
        // two characters.
        QVERIFY2(
            failed[0].startsWith(QStringLiteral("无法打开文档 ") + bad + QStringLiteral(": ")) &&
                failed[0].size() > bad.size() + 10,
            qPrintable(failed[0]));
        QCOMPARE(failed[1], QStringLiteral("文件不存在: ") + missing);

        h.log->file_lists = {{bad}}; // only failures: the count says 0
        // A file that failed before is tried again and not skipped as already listed, so a second
        // warning comes up.
        w.file_panel().add_files();
        QCOMPARE(h.log->warnings.size(), 2);
        QCOMPARE(h.log->warnings[1].text, QStringLiteral("成功加载 0 个文件\n1 个文件加载失败"));
        QVERIFY(file_list_paired(w));
    }

    void cancelledDialogsChangeNothing() {
        Harness h;
        MainWindow& w = *h.window;
        auto* count = child<QLabel>(w, "file_count");
        // The text is set by hand, so any refresh of the count label would overwrite it. Finding
        // it unchanged shows that a cancelled dialog does not even redraw the count.
        count->setText(QStringLiteral("untouched"));
        w.file_panel().add_files();
        w.file_panel().add_folder();
        QCOMPARE(h.log->dialogs.size(), 2);
        QCOMPARE(h.log->dialogs[1], QStringLiteral("选择文件夹||"));
        QCOMPARE(count->text(), QStringLiteral("untouched"));
        QVERIFY(w.file_panel().rows().isEmpty());
        QVERIFY(h.log->warnings.isEmpty());
    }

    void addFolderListsTheWholeSetAndCountsFailures() {
        Harness h;
        MainWindow& w = *h.window;
        const QString single = docx(QStringLiteral("单个.docx"));
        h.log->file_lists = {{single}};
        w.file_panel().add_files();

        const QString tree = QStringLiteral("树");
        docx(tree + QStringLiteral("/一/报告.docx"));
        docx(tree + QStringLiteral("/二/报告.docx"));
        docx(tree + QStringLiteral("/三.docx"));
        broken(tree + QStringLiteral("/坏.docx"));
        // The same folder is queued twice, for the click here and for the repeat at the end of the
        // test.
        h.log->directories = QStringList{dir->filePath(tree), dir->filePath(tree)};
        button(w, QStringLiteral("添加文件夹"))->click();

        // One file from before, three loaded from the tree and the broken one make five rows.
        QCOMPARE(rows(w).size(), 5);
        QCOMPARE(rows(w)[0], QStringLiteral("单个.docx"));
        QCOMPARE(rows(w).filter(QStringLiteral("报告.docx（")).size(), 2);
        QVERIFY(file_list_paired(w));
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("部分文件加载失败"));
        // The box counts this addition alone: 3 loaded, without 单个.docx, which was already there.
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("成功加载 3 个文件\n1 个文件加载失败"));
        QVERIFY(h.log->warnings[0].details.contains(QStringLiteral("坏.docx")));

        // Again: the loaded ones are skipped and counted, the broken one fails again.
        w.file_panel().add_folder();
        // Trying the broken file again does not give it a second row.
        QCOMPARE(rows(w).size(), 5);
        QCOMPARE(h.log->warnings.last().text,
                 QStringLiteral("成功加载 0 个文件\n1 个文件加载失败"));
        // The status line counts the whole list, 4 loaded, where the box just above counts 0 for
        // this addition.
        QCOMPARE(status_text(w),
                 QStringLiteral("已加载 4 个，1 个失败；已跳过 3 个已在列表中的文件"));
        QVERIFY(file_list_paired(w));
    }

    void addFolderWithoutFailuresShowsNoBox() {
        Harness h;
        docx(QStringLiteral("好/a.docx"));
        const QString folder = dir->filePath(QStringLiteral("好"));
        h.log->directories = QStringList{folder, folder};
        h.window->file_panel().add_folder();
        // A skipped file is not a failure, so adding the same folder again raises no box.
        h.window->file_panel().add_folder(); // nothing new either
        QCOMPARE(h.window->file_panel().rows().size(), 1);
        QVERIFY(h.log->warnings.isEmpty());
    }

    void removeSelected_data() {
        // Both columns hold row numbers as they were before the removal.
        QTest::addColumn<QList<int>>("select");
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("first and third") << QList<int>{0, 2} << QList<int>{1, 3, 4};
        // The order of selection must not matter. Taking out row 0 first moves row 2 up to 1, so
        // removal cannot simply use the old numbers one after another.
        QTest::newRow("third and first") << QList<int>{2, 0} << QList<int>{1, 3, 4};
        QTest::newRow("last") << QList<int>{4} << QList<int>{0, 1, 2, 3};
        QTest::newRow("all, backwards") << QList<int>{4, 3, 2, 1, 0} << QList<int>{};
        QTest::newRow("nothing") << QList<int>{} << QList<int>{0, 1, 2, 3, 4};
    }

    void removeSelected() {
        QFETCH(QList<int>, select);
        QFETCH(QList<int>, kept);
        Harness h;
        MainWindow& w = *h.window;
        QStringList paths;
        for (int i = 0; i < 5; ++i) {
            // The names 0.docx to 4.docx are already in natural order, so paths[i] is also row i
            // of the list.
            paths << docx(QStringLiteral("%1.docx").arg(i));
        }
        h.log->file_lists = {paths};
        w.file_panel().add_files();
        w.file_panel().select_rows(select);
        button(w, QStringLiteral("删除选中"))->click();
        QStringList expected;
        for (int i : kept) {
            expected << paths[i];
        }
        QCOMPARE(document_paths(w), expected);
        QVERIFY(file_list_paired(w));
    }

    // In the background, each old .doc is named in the status line while it converts; once the
    // adding is done, the line says again what it said before.
    void statusNamesEachOldDocumentWhileItConverts() {
        // The argument true lets additions run in the background. add_files and add_folder may
        // then return before the documents are in, hence the wait after each.
        Harness h(true);
        MainWindow& w = *h.window;
        const QString package = docx(QStringLiteral("package.docx"));
        const QByteArray saved_path = qgetenv("PATH");
        // The folder with the script comes first, so its soffice is found before any other. The
        // old PATH stays behind it, because the script itself calls basename and cp.
        qputenv("PATH", (stand_in_office(package) + QLatin1Char(':')).toLocal8Bit() + saved_path);
        // An old .doc is a compound file whose text sits in a stream named WordDocument; the file
        // needs that structure to pass for one, not just the ending.
        const std::string old_doc = testkit::compound_file({"WordDocument", "1Table"});
        const auto write_doc = [&](const QString& rel) {
            const QString path = dir->filePath(rel);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(old_doc.data(), static_cast<qint64>(old_doc.size()));
            }
            return path;
        };
        const QString single = write_doc(QStringLiteral("旧.doc"));
        write_doc(QStringLiteral("旧目录/甲.doc"));
        write_doc(QStringLiteral("旧目录/乙.doc"));

        // What the status line said each time the run reported (after the window took it in).
        QStringList said;
        // Qt calls the slots of a signal in the order they were connected. This one is connected
        // after the window was built, so the status text it reads is already the new one.
        connect(&w.runs(), &RunControl::progress, &w, [&] { said << status_text(w); });

        h.log->file_lists = {{single}};
        w.file_panel().add_files();
        w.runs().wait();
        h.log->directories = QStringList{dir->filePath(QStringLiteral("旧目录"))};
        w.file_panel().add_folder();
        w.runs().wait();
        // PATH is put back before the first check, since a failed check would return and leave the
        // changed value to later tests.
        qputenv("PATH", saved_path);

        // One single file and two from the folder: each .doc has become a document.
        QCOMPARE(w.session().documents().size(), std::size_t{3});
        QVERIFY(h.log->warnings.isEmpty());
        QVERIFY2(said.contains(QStringLiteral("正在转换: 旧.doc")),
                 qPrintable(said.join(QLatin1Char('|'))));
        // The two of the folder convert in one office run: reports close together merge.
        QVERIFY(said.contains(QStringLiteral("正在转换: 甲.doc")) ||
                said.contains(QStringLiteral("正在转换: 乙.doc")));
        QCOMPARE(status_text(w), QStringLiteral("就绪"));
        QCOMPARE(status_style(w), QStringLiteral("color: #27AE60;"));
    }

    // A file that could not be read stays in the list, marked, its reason as tooltip, and the
    // status line counts it, until the user removes it; removing it leaves the results as they
    // were.
    void failedFilesStayUntilRemoved() {
        Harness h;
        MainWindow& w = *h.window;
        const QString good = docx(QStringLiteral("好.docx"));
        const QString bad = broken(QStringLiteral("坏.docx"));
        h.log->file_lists = {{good, bad}};
        w.file_panel().add_files();
        QCOMPARE(status_text(w), QStringLiteral("已加载 1 个，1 个失败"));
        QCOMPARE(status_style(w), QStringLiteral("color: #F39C12;"));
        auto* list = child<QListWidget>(w, "file_list");
        QCOMPARE(list->count(), 2);
        // The tooltip is the path, a line break and the reason. More than 3 characters beyond the
        // path leaves at least three for the reason.
        const QString tip = list->item(1)->toolTip();
        QVERIFY2(tip.startsWith(QDir::toNativeSeparators(bad) + QLatin1Char('\n')) &&
                     tip.size() > bad.size() + 3,
                 qPrintable(tip));
        QVERIFY(list->item(1)->foreground().color() != list->item(0)->foreground().color());
        // A double-click or the pointed row never takes a failed file for a document.
        w.file_panel().select_rows({1});
        // Row 1 holds the failed file, so although it is selected the pointed row falls back to 0,
        // the one document.
        QCOMPARE(w.file_panel().pointed_row(), 0);

        // Any result will do: it is there so that the stale check further down has something that
        // could go out of date.
        w.session().set_results({ExtractResult{}});
        // The selection made above still stands, so this removes the failed row.
        button(w, QStringLiteral("删除选中"))->click();
        QCOMPARE(rows(w), QStringList{QStringLiteral("好.docx")});
        QVERIFY(w.session().document_set().errors().isEmpty());
        QVERIFY(file_list_paired(w));
        QVERIFY(!w.session().results_stale());

        // Clearing takes the failed files too.
        h.log->file_lists = {{bad}};
        // Removal has forgotten the file altogether, so choosing it again reads it anew and brings
        // back its marked row.
        w.file_panel().add_files();
        QCOMPARE(rows(w).size(), 2);
        h.log->answers = {true};
        button(w, QStringLiteral("清空列表"))->click();
        QVERIFY(rows(w).isEmpty());
        QVERIFY(w.session().document_set().errors().isEmpty());
    }

    // Files chosen together read as their folder does, in natural order, whatever order the
    // dialog gave them in; a folder reads the same, folder by folder.
    void listReadsInNaturalOrder() {
        Harness h;
        MainWindow& w = *h.window;
        // Plain character order would put Report_3 first, as capitals sort before small letters,
        // and report_10 before report_2. Natural order ignores case and compares the numbers: 2,
        // 3, 10.
        const QStringList chosen = {docx(QStringLiteral("选/report_10.docx")),
                                    docx(QStringLiteral("选/report_2.docx")),
                                    docx(QStringLiteral("选/Report_3.docx"))};
        h.log->file_lists = {chosen};
        w.file_panel().add_files();
        QCOMPARE(rows(w),
                 (QStringList{QStringLiteral("report_2.docx"), QStringLiteral("Report_3.docx"),
                              QStringLiteral("report_10.docx")}));
        // 00318 lies in 批次B and 00319 in 批次A. By name alone 00318 would come first; folder by
        // folder, 批次A is finished before 批次B begins.
        docx(QStringLiteral("夹/批次B/00318.docx"));
        docx(QStringLiteral("夹/批次A/00319.docx"));
        docx(QStringLiteral("夹/批次A/00301.docx"));
        h.log->directories = QStringList{dir->filePath(QStringLiteral("夹"))};
        w.file_panel().add_folder();
        // The first three rows are the files chosen before; the folder's files follow them.
        QCOMPARE(rows(w).mid(3),
                 (QStringList{QStringLiteral("00301.docx"), QStringLiteral("00319.docx"),
                              QStringLiteral("00318.docx")}));
    }

    void clearEmptiesListAndSet() {
        Harness h;
        MainWindow& w = *h.window;
        auto* count = child<QLabel>(w, "file_count");
        // Clearing an empty list asks nothing: the question counted further down is the first one.
        button(w, QStringLiteral("清空列表"))->click();
        QCOMPARE(count->text(), QStringLiteral("共 0 个文件"));
        h.log->file_lists = {{docx(QStringLiteral("a.docx")), docx(QStringLiteral("b.docx"))}};
        w.file_panel().add_files();
        QCOMPARE(count->text(), QStringLiteral("共 2 个文件"));
        // Asked first: declined, nothing goes.
        button(w, QStringLiteral("清空列表"))->click();
        // No answer is queued, so the question counts as declined and both rows stay.
        QCOMPARE(h.log->questions.size(), 1);
        QCOMPARE(h.log->questions[0].text,
                 QStringLiteral("从列表中移除全部 2 个文件吗？\n（文件本身不会被删除）"));
        QCOMPARE(rows(w).size(), 2);
        h.log->answers = {true};
        button(w, QStringLiteral("清空列表"))->click();
        QVERIFY(!w.session().has_documents());
        QVERIFY(w.file_panel().rows().isEmpty());
        QCOMPARE(count->text(), QStringLiteral("共 0 个文件"));
    }
};

// Hands the suite out as a plain QObject owned by the caller, since the class itself is visible
// only in this source.
std::unique_ptr<QObject> make_file_panel_tests() {
    return std::make_unique<FilePanel>();
}

} // namespace velmora::testing

#include "test_file_panel.moc"
