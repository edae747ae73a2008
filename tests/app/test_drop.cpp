// Files and folders dropped onto the window or named on its command line: added as "添加文件"
// and "添加文件夹" add them, in the order given, with the list and the document set still paired.

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QMimeData>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app_documents.h"
#include "app_test_util.h"
#include "docx_builder.h"
#include "suites.h"

namespace velmora::testing {
namespace {

constexpr Qt::DropActions kCopyOrMove = Qt::CopyAction | Qt::MoveAction;

std::unique_ptr<QMimeData> carrying(const QList<QUrl>& urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

QList<QUrl> local(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
    }
    return urls;
}

struct Answer {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag entering `target` with the source offering `actions`, the move that follows, and
// optionally the drop; what the target answered to the last of them. Shift held proposes a
// move where one is offered.
Answer drag(QWidget* target, const QMimeData& data, Qt::DropActions actions, bool and_drop,
            Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return {false, enter.dropAction()};
    }
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, keys);
    move.setDropAction(enter.dropAction());
    move.accept();
    QApplication::sendEvent(target, &move);
    if (!and_drop || !move.isAccepted()) {
        return {move.isAccepted(), move.dropAction()};
    }
    QDropEvent drop(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &drop);
    return {drop.isAccepted(), drop.dropAction()};
}

} // namespace

class DroppedFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString docx(const QString& rel) {
        const QString path = dir->filePath(rel);
        QDir().mkpath(QFileInfo(path).path());
        return testkit::DocxBuilder().paragraph("工程名称：一号楼").write(path);
    }
    QString plain(const QString& rel, const QByteArray& content) {
        const QString path = dir->filePath(rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(content);
        }
        return path;
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void mixedDropAddsInTheOrderDropped() {
        Harness h;
        MainWindow& w = *h.window;
        const QString first = docx(QStringLiteral("甲.docx"));
        const QString text = plain(QStringLiteral("说明.txt"), "notes");
        const QString folder = dir->filePath(QStringLiteral("目录"));
        const QString in_folder = docx(QStringLiteral("目录/一.docx"));
        const QString in_subfolder = docx(QStringLiteral("目录/子/二.docx"));
        plain(QStringLiteral("目录/坏.docx"), "not a zip package");
        plain(QStringLiteral("目录/说明.txt"), "notes");
        const QString same_name = docx(QStringLiteral("别处/甲.docx"));
        const QString capitals = docx(QStringLiteral("大写.DOCX"));
        const QString broken = plain(QStringLiteral("坏.docx"), "not a zip package");
        QList<QUrl> urls = local({first, text});
        urls << QUrl(QStringLiteral("https://example.com/远程.docx"));
        urls << local({folder, same_name, capitals, broken});
        const auto data = carrying(urls);

        // The user asks for a move; the window takes a copy, so the source deletes nothing.
        const Answer answer = drag(&w, *data, kCopyOrMove, true, Qt::ShiftModifier);
        QVERIFY(answer.accepted);
        QCOMPARE(answer.action, Qt::CopyAction);
        // The source is let go before the documents are read and the box is shown.
        QVERIFY(!w.session().has_documents());
        QVERIFY(h.log->warnings.isEmpty());

        QTRY_COMPARE(w.session().documents().size(), std::size_t{5});
        const QStringList paths = document_paths(w);
        QCOMPARE(paths.first(), first);
        QCOMPARE((QSet<QString>{paths[1], paths[2]}), (QSet<QString>{in_folder, in_subfolder}));
        QCOMPARE(paths.mid(3), (QStringList{same_name, capitals}));
        QVERIFY(file_list_paired(w));
        QVERIFY(QFileInfo::exists(first) && QFileInfo::exists(capitals));
        // One box for the whole drop: the folder's broken file and the single one.
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("warning:部分文件加载失败")});
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("成功加载 5 个文件\n2 个文件加载失败"));
        QCOMPARE(h.log->warnings[0].details.count(QLatin1Char('\n')), 1);
    }

    void dropAfterTheFileDialogSkipsListedPaths() {
        Harness h;
        MainWindow& w = *h.window;
        const QString chosen = docx(QStringLiteral("甲/报告.docx"));
        h.log->file_lists = {{chosen}};
        w.file_panel().add_files();
        const QString same_name = docx(QStringLiteral("乙/报告.docx"));
        const QString other = docx(QStringLiteral("乙/其他.docx"));
        w.file_panel().add_paths({same_name, chosen, other});
        QCOMPARE(document_paths(w), (QStringList{chosen, same_name, other}));
        QVERIFY(file_list_paired(w));
        QCOMPARE(status_text(w), QStringLiteral("已跳过 1 个已在列表中的文件"));
        QVERIFY(h.log->warnings.isEmpty());
    }

    // A file manager's "open with", or files dropped on the launcher: the program's name, then
    // files and folders, relative ones taken from the folder the program was started in.
    void commandLineAddsAsDropped() {
        Harness h;
        MainWindow& w = *h.window;
        const QString single = docx(QStringLiteral("起始/甲.docx"));
        const QString in_folder = docx(QStringLiteral("起始/目录/一.docx"));
        const QString in_subfolder = docx(QStringLiteral("起始/目录/子/二.docx"));
        plain(QStringLiteral("起始/说明.txt"), "notes");
        const QString started_in = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->filePath(QStringLiteral("起始"))));
        w.add_command_line_paths({QStringLiteral("velmora"), QStringLiteral("目录"), QString(),
                                  single, QStringLiteral("说明.txt"),
                                  QStringLiteral("./缺失.docx")});
        QDir::setCurrent(started_in);
        // The window is shown before anything is read.
        QVERIFY(!w.session().has_documents());

        QTRY_COMPARE(w.session().documents().size(), std::size_t{3});
        const QStringList paths = document_paths(w);
        QCOMPARE((QSet<QString>{paths[0], paths[1]}), (QSet<QString>{in_folder, in_subfolder}));
        QCOMPARE(paths[2], single);
        QVERIFY(file_list_paired(w));
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("warning:部分文件加载失败")});
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("成功加载 3 个文件\n1 个文件加载失败"));

        // The program's name alone, as a plain start from the menu: nothing is added or said.
        Harness plain_start;
        plain_start.window->add_command_line_paths({QStringLiteral("velmora")});
        QCoreApplication::processEvents();
        QVERIFY(!plain_start.window->session().has_documents());
        QVERIFY(plain_start.log->sequence.isEmpty());
    }

    void dragsWithoutDocumentsAreRefused_data() {
        QTest::addColumn<QString>("carries");
        QTest::addColumn<int>("actions");
        QTest::newRow("text only") << "text" << int(kCopyOrMove);
        QTest::newRow("a web address") << "web" << int(kCopyOrMove);
        QTest::newRow("other files only") << "txt" << int(kCopyOrMove);
        QTest::newRow("a document that only may be moved") << "docx" << int(Qt::MoveAction);
    }
    void dragsWithoutDocumentsAreRefused() {
        QFETCH(QString, carries);
        QFETCH(int, actions);
        Harness h;
        MainWindow& w = *h.window;
        QMimeData data;
        if (carries == QLatin1String("text")) {
            data.setText(docx(QStringLiteral("甲.docx")));
        } else if (carries == QLatin1String("web")) {
            data.setUrls({QUrl(QStringLiteral("https://example.com/甲.docx"))});
        } else if (carries == QLatin1String("txt")) {
            data.setUrls(
                local({plain(QStringLiteral("a.txt"), "a"), plain(QStringLiteral("b.xlsx"), "b")}));
        } else {
            data.setUrls(local({docx(QStringLiteral("甲.docx"))}));
        }
        QVERIFY(!drag(&w, data, Qt::DropActions(actions), false).accepted);

        // Dropped all the same (a source that ignores the answer): nothing happens.
        QDropEvent drop(QPoint(5, 5), Qt::DropActions(actions), &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        QVERIFY(!drop.isAccepted());
        QCoreApplication::processEvents();
        QVERIFY(!w.session().has_documents());
        QVERIFY(w.file_panel().rows().isEmpty());
        QVERIFY(h.log->sequence.isEmpty());
    }

    // The line edits take dropped text themselves; files dropped on them go to the list.
    void lineEditsPassFilesOnAndKeepText() {
        Harness h;
        MainWindow& w = *h.window;
        const QString a = docx(QStringLiteral("a.docx"));
        const QString b = docx(QStringLiteral("b.docx"));
        auto* name = child<QLineEdit>(w, "rule_name");
        auto* template_field = child<QLineEdit>(w, "template_path");
        const auto first = carrying(local({a}));
        const Answer on_name = drag(name, *first, kCopyOrMove, true, Qt::ShiftModifier);
        QVERIFY(on_name.accepted);
        QCOMPARE(on_name.action, Qt::CopyAction);
        // Two documents are not a template: the read-only template field passes them on.
        const auto second = carrying(local({b, docx(QStringLiteral("c.docx"))}));
        QVERIFY(drag(template_field, *second, kCopyOrMove, true).accepted);
        QTRY_COMPARE(w.session().documents().size(), std::size_t{3});
        QCOMPARE(document_paths(w).mid(0, 2), (QStringList{a, b}));
        QVERIFY(name->text().isEmpty());
        QVERIFY(template_field->text().isEmpty());

        QMimeData words;
        words.setText(QStringLiteral("工程名称"));
        QVERIFY(drag(name, words, kCopyOrMove, true).accepted);
        QCOMPARE(name->text(), QStringLiteral("工程名称"));
        QCOMPARE(w.session().documents().size(), std::size_t{3});
    }

    // The template field takes one Word file as choosing it would; the output folder field
    // takes one folder. Neither goes to the file list.
    void fieldsTakeTheFileOrFolderTheyName() {
        Harness h;
        MainWindow& w = *h.window;
        child<QRadioButton>(w, "template_mode")->click();
        auto* template_field = child<QLineEdit>(w, "template_path");
        auto* output_field = child<QLineEdit>(w, "output_path");
        const QString template_file =
            write_form_template(dir->filePath(QStringLiteral("模板.docx")));
        const auto one_template = carrying(local({template_file}));
        const Answer on_template = drag(template_field, *one_template, kCopyOrMove, true);
        QVERIFY(on_template.accepted);
        QCOMPARE(on_template.action, Qt::CopyAction);
        QTRY_COMPARE(w.session().template_path(), template_file);
        QCOMPARE(template_field->text(), template_file);
        QCOMPARE(w.session().rules().size(), 4);
        QCOMPARE(h.log->informations.last().title, QStringLiteral("模板加载成功"));

        const QString folder = dir->filePath(QStringLiteral("输出"));
        QVERIFY(QDir().mkpath(folder));
        const auto one_folder = carrying(local({folder}));
        QVERIFY(drag(output_field, *one_folder, kCopyOrMove, true).accepted);
        QCOMPARE(exports(w).folder_text(), QDir::toNativeSeparators(folder));

        // A folder on the template field, and a document on the output field, are files to add.
        docx(QStringLiteral("输出/甲.docx"));
        QVERIFY(drag(template_field, *one_folder, kCopyOrMove, true).accepted);
        const QString loose = docx(QStringLiteral("乙.docx"));
        const auto one_document = carrying(local({loose}));
        QVERIFY(drag(output_field, *one_document, kCopyOrMove, true).accepted);
        QTRY_COMPARE(w.session().documents().size(), std::size_t{2});
        QCOMPARE(exports(w).folder_text(), QDir::toNativeSeparators(folder));
        QCOMPARE(w.session().template_path(), template_file);
        QCOMPARE(document_paths(w),
                 (QStringList{dir->filePath(QStringLiteral("输出/甲.docx")), loose}));
    }

    // Qt hands a drag to the widget under the cursor or, when that one takes no drops, to
    // its nearest ancestor that does. Wherever a drag comes over the window, that is the
    // window itself or a line edit that passes files on.
    void everyPlaceOfTheWindowTakesTheDrag() {
        Harness h;
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto data = carrying(local({docx(QStringLiteral("a.docx"))}));
        int line_edits = 0;
        for (int y = 40; y < w.height(); y += 23) {
            for (int x = 5; x < w.width(); x += 31) {
                QWidget* target = w.childAt(x, y);
                while (target && target != &w && !target->acceptDrops()) {
                    target = target->parentWidget();
                }
                if (!target || target == &w) {
                    continue;
                }
                QVERIFY2(qobject_cast<QLineEdit*>(target),
                         qPrintable(QStringLiteral("%1 at %2,%3")
                                        .arg(QString::fromLatin1(target->metaObject()->className()))
                                        .arg(x)
                                        .arg(y)));
                QVERIFY(drag(target, *data, kCopyOrMove, false).accepted);
                ++line_edits;
            }
        }
        QVERIFY(line_edits > 0);
        QVERIFY(w.acceptDrops());
    }
};

std::unique_ptr<QObject> make_dropped_file_tests() {
    return std::make_unique<DroppedFiles>();
}

} // namespace velmora::testing

#include "test_drop.moc"
