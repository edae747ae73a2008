// Template mode: choosing a template turns its placeholders into the rule list; preparing one
// opens the first document on the desktop.

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app_documents.h"
#include "app_test_util.h"
#include "suites.h"
#include "template_copy.h"

namespace velmora::testing {

// Each test scripts the user through h.log before it acts: files, file_lists and directories hold
// what the dialogs return, answers what the questions get. It then compares the session, the
// widgets and what h.log recorded. The script has to be in place before the click or call that
// opens the dialog.
class TemplateMode : public QObject {
    Q_OBJECT

    static QByteArray read_all(const QString& path) {
        // A file that cannot be opened reads as an empty array, just like an empty file, so
        // comparing two files this way proves something only while the source has content.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A custom rule, so that a replaced rule list shows.
    static void add_custom_rule(MainWindow& w) {
        // The entry is filled in before add_rule(), which takes the rule from what the editor
        // holds.
        edit_entry(w, [](RuleEntry& e) {
            e.name = QStringLiteral("自定义");
            e.keyword1 = QStringLiteral("工程名称");
        });
        editor(w).add_rule();
    }

    // Made anew by init() and deleted by cleanup() around each test function and each data row, so
    // tests can reuse file names without meeting each other's files.
    std::unique_ptr<QTemporaryDir> dir;

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void chosenTemplateReplacesTheRules() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        const QString path = write_form_template(dir->filePath(QStringLiteral("模板.docx")));
        // One path for each of the two times the template is chosen below: by the button, then by
        // select_template().
        h.log->files = QStringList{path, path};
        h.log->answers = {true, true};

        button(w, QStringLiteral("选择模板"))->click();
        // The log joins title, starting path and filter with bars. The middle is empty because no
        // template is in use yet.
        QCOMPARE(h.log->dialogs,
                 QStringList{QStringLiteral("选择模板文件||Word文档 (*.docx *.doc)")});
        // Asked first, since the list held a rule made by hand.
        QCOMPARE(h.log->questions.size(), 1);
        // 1 is the rule made by hand, 4 are the three placeholders and the image of the template.
        QCOMPARE(h.log->questions[0].text,
                 QStringLiteral("规则列表中已有 1 个规则。\n用模板中的 4 个规则替换它们吗？"));
        QCOMPARE(w.session().template_path(), path);
        QCOMPARE(child<QLineEdit>(w, "template_path")->text(), path);
        QCOMPARE(
            w.rule_panel().rows(),
            (QStringList{QStringLiteral("工程名称 (占位符)"), QStringLiteral("结论 (占位符)"),
                         QStringLiteral("施工单位 (占位符)"), QStringLiteral("现场照片 (图片)")}));
        QCOMPARE(w.session().rules().size(), 4);
        // The two kinds of place differ: this rule carries its place as text in the keyword, while
        // the rule at index 2 has a table, a row and a column.
        QCOMPARE(w.session().rules()[0].keyword, QStringLiteral("段落_0"));
        QCOMPARE(w.session().rules()[2].type, RuleType::PLACEHOLDER);
        QCOMPARE(w.session().rules()[2].table_index, 1);
        QCOMPARE(w.session().rules()[2].row, 2);
        // The column is optional, so this fails on a missing value as well as on another number.
        QCOMPARE(w.session().rules()[2].column, std::optional<int>(2));
        QCOMPARE(w.session().rules()[3].type, RuleType::IMAGE);
        QCOMPARE(w.session().rules()[3].column, std::optional<int>(3));
        QCOMPARE(h.log->informations.size(), 1);
        QCOMPARE(h.log->informations[0].title, QStringLiteral("模板加载成功"));
        QCOMPARE(h.log->informations[0].text, QStringLiteral("已加载 4 个提取规则"));

        // A copy, not a reference: the second load sets the session's rules again, and a reference
        // would compare them with themselves.
        const QList<ExtractRule> first = w.session().rules();
        template_row(w)
            .select_template(); // the same template again: the same rules, in the same order
        // The dialog opens on the current template.
        QCOMPARE(h.log->dialogs.last(),
                 QStringLiteral("选择模板文件|%1|Word文档 (*.docx *.doc)").arg(path));
        QVERIFY(w.session().rules() == first);
        // Still 4 and not 8, since a template's rules replace the list and are not appended to it.
        QCOMPARE(w.rule_panel().rows().size(), 4);
        QVERIFY(h.log->warnings.isEmpty());
    }

    void templateWithoutPlaceholdersKeepsTheRules() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        // An ordinary form serves as the template here: it can be read, but it yields no rules.
        h.log->files = QStringList{write_form(dir->filePath(QStringLiteral("无占位符.docx")), 1)};
        template_row(w).select_template();
        QCOMPARE(w.session().rules().size(), 1);
        QCOMPARE(w.rule_panel().rows().size(), 1);
        // The warning is the only entry, so no message about a loaded template came with it.
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("warning:提示")});
        QVERIFY2(h.log->warnings[0].text.startsWith(QStringLiteral("模板中没有找到占位符\n")),
                 qPrintable(h.log->warnings[0].text));
    }

    // Declining the replacement keeps the rules, and the field names the template they came from.
    void declinedTemplateKeepsRulesAndPath() {
        Harness h;
        MainWindow& w = *h.window;
        // Both templates have the same file name in different folders, so only the full path tells
        // which one the session and the field name.
        const QString first = write_form_template(dir->filePath(QStringLiteral("甲/模板.docx")));
        const QString second = write_form_template(dir->filePath(QStringLiteral("乙/模板.docx")));
        h.log->files = QStringList{first, second};
        template_row(w).select_template(); // into an empty list: no question
        QVERIFY(h.log->questions.isEmpty());
        add_custom_rule(w);
        h.log->answers = {false};
        template_row(w).select_template();
        QCOMPARE(h.log->questions.size(), 1);
        QCOMPARE(h.log->questions[0].title, QStringLiteral("替换规则"));
        // Four rules of the first template and the one added by hand after it; the declined
        // template adds none.
        QCOMPARE(w.session().rules().size(), 5);
        QCOMPARE(w.session().rules().last().name, QStringLiteral("自定义"));
        QCOMPARE(w.session().template_path(), first);
        QCOMPARE(child<QLineEdit>(w, "template_path")->text(), first);
        // This one message belongs to the first template. The declined one must not report that it
        // was loaded.
        QCOMPARE(h.log->informations.size(), 1);
    }

    void cancelledDialogChangesNothing() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        // Nothing was put into h.log->files, which makes the file dialog return as if cancelled.
        template_row(w).select_template();
        QVERIFY(w.session().template_path().isEmpty());
        QVERIFY(child<QLineEdit>(w, "template_path")->text().isEmpty());
        QCOMPARE(w.session().rules().size(), 1);
        QVERIFY(h.log->informations.isEmpty() && h.log->warnings.isEmpty());
    }

    void unreadableTemplateKeepsTheRules() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        const QString bad = dir->filePath(QStringLiteral("坏.docx"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A .docx file is a zip package, so this text fails as soon as the reader opens it, before
        // placeholders are looked for.
        f.write("not a zip package");
        f.close();
        h.log->files = QStringList{bad};
        template_row(w).select_template();
        // Not left in the field as if in use, with nothing there before it.
        QVERIFY(w.session().template_path().isEmpty());
        QVERIFY(child<QLineEdit>(w, "template_path")->text().isEmpty());
        QCOMPARE(w.session().rules().size(), 1);
        QCOMPARE(w.rule_panel().rows().size(), 1);
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("模板加载失败"));
        // The reader's own text, naming the file.
        QVERIFY2(h.log->warnings[0].text.contains(bad), qPrintable(h.log->warnings[0].text));
        QVERIFY(h.log->informations.isEmpty());

        // After a template in use, the field goes back to naming it.
        const QString good = write_form_template(dir->filePath(QStringLiteral("好/模板.docx")));
        h.log->answers = {true}; // its rules replace the hand-made one
        template_row(w).choose_template(good);
        // The load has to end before the rules are saved below, or the later comparison could
        // start from a list that is still to be replaced.
        w.runs().wait();
        const auto rules = w.session().rules();
        template_row(w).choose_template(bad);
        w.runs().wait();
        // The path goes back to the template that was in use, not to an empty one as in the first
        // half of the test.
        QCOMPARE(w.session().template_path(), good);
        QCOMPARE(child<QLineEdit>(w, "template_path")->text(), good);
        QCOMPARE(w.session().rules(), rules);
        // One warning from each attempt with the bad file; the good template in between adds none.
        QCOMPARE(h.log->warnings.size(), 2);
    }

    void missingTemplateIsIgnoredSilently() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        // This file is never created, so the path names nothing on the disk.
        const QString gone = dir->filePath(QStringLiteral("已删除.docx"));
        h.log->files = QStringList{gone};
        template_row(w).select_template();
        // Unlike an unreadable template, a missing one stays in the field, though it brings no
        // rules and no message.
        QCOMPARE(child<QLineEdit>(w, "template_path")->text(), gone);
        QCOMPARE(w.session().rules().size(), 1);
        QVERIFY(h.log->warnings.isEmpty() && h.log->informations.isEmpty());
        template_row(w).choose_template(QString()); // no template at all: nothing either
        QCOMPARE(w.session().rules().size(), 1);
        QVERIFY(h.log->warnings.isEmpty() && h.log->informations.isEmpty());
    }

    void createTemplateNeedsADocument() {
        Harness h;
        MainWindow& w = *h.window;
        button(w, QStringLiteral("创建模板"))->click();
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("warning:提示")});
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("请先添加文件"));
        // The check for a document comes first: without one, no template is set and nothing is
        // opened on the desktop.
        QVERIFY(w.session().template_path().isEmpty());
        QVERIFY(h.log->urls.isEmpty());
    }

    // "创建模板" never edits a report: it copies the document beside itself, opens the copy and
    // makes it the template; the message tells what to do with the copy, and where it is when
    // the desktop could not open it.
    void createTemplateCopiesTheDocument_data() {
        QTest::addColumn<bool>("desktop_opens");
        QTest::addColumn<int>("selected"); // -1: none
        QTest::newRow("desktop opens it") << true << -1;
        QTest::newRow("no application for .docx") << false << -1;
        QTest::newRow("the selected document") << true << 1;
    }
    void createTemplateCopiesTheDocument() {
        QFETCH(bool, desktop_opens);
        QFETCH(int, selected);
        Harness h;
        MainWindow& w = *h.window;
        h.log->open_url_answer = desktop_opens;
        const QStringList documents = {write_form(dir->filePath(QStringLiteral("第一份.docx")), 1),
                                       write_form(dir->filePath(QStringLiteral("第二份.docx")), 2)};
        h.log->file_lists = {documents};
        w.file_panel().add_files();
        // There only to show at the end that preparing a template leaves the rule list alone.
        add_custom_rule(w);
        if (selected >= 0) {
            w.file_panel().select_rows({selected});
        }
        // With nothing selected, max(-1, 0) gives 0, so the first document is the one copied; with
        // row 1 selected it is the second.
        const QString source = documents[std::max(selected, 0)];
        // Content and time are taken before the click, as they are the only record of the
        // untouched document to compare with afterwards.
        const QByteArray original = read_all(source);
        const QDateTime modified = QFileInfo(source).lastModified();
        const QString out = dir->filePath(QStringLiteral("输出"));
        QVERIFY(QDir().mkpath(out));
        // The folder set for the export is also where the dialog proposes to save the copy.
        w.results_panel().export_group().set_folder_text(out);

        // Asked where, in the output folder, never beside the reports.
        const QString copy = out + QLatin1Char('/') + QFileInfo(source).completeBaseName() +
                             QStringLiteral("_模板.docx");
        h.log->files = QStringList{copy};
        button(w, QStringLiteral("创建模板"))->click();
        QCOMPARE(h.log->dialogs.last(), QStringLiteral("保存模板副本|") + copy +
                                            QStringLiteral("|Word文档 (*.docx *.doc)|docx"));
        QCOMPARE(w.session().template_path(), copy);
        QCOMPARE(child<QLineEdit>(w, "template_path")->text(), copy);
        QCOMPARE(read_all(copy), original);
        QCOMPARE(read_all(source), original);
        // The time shows more than the content does: writing the same bytes back into the report
        // would pass the check above but fail here.
        QCOMPARE(QFileInfo(source).lastModified(), modified);
        // The copy opens first; the message then says what to do, naming the copy.
        QCOMPARE(h.log->sequence,
                 (QStringList{QStringLiteral("url"), QStringLiteral("information:模板说明")}));
        QCOMPARE(h.log->urls, QList<QUrl>{QUrl::fromLocalFile(copy)});
        const QString text = h.log->informations[0].text;
        QVERIFY2(text.contains(copy) && text.contains(QStringLiteral("[字段名称]")) &&
                     text.contains(QStringLiteral("原文档不会被改动")),
                 qPrintable(text));
        // Both directions are checked: the sentence must appear when the desktop refuses and must
        // be absent when it opens the copy.
        QCOMPARE(text.contains(QStringLiteral("无法自动打开副本")), !desktop_opens);
        // Preparing loads no rules and adds no document.
        QCOMPARE(w.session().rules().size(), 1);
        QCOMPARE(document_paths(w), documents);
        QVERIFY(h.log->warnings.isEmpty());
    }

    void proposedCopiesTakeFreeNames_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("copy");
        // QTest turns these plain string literals into QString for the QString columns; the list
        // column needs real QString elements.
        QTest::newRow("first copy") << "报告.docx" << QStringList{} << "报告_模板.docx";
        QTest::newRow("second copy")
            << "报告.docx" << QStringList{QStringLiteral("报告_模板.docx")} << "报告_模板 (2).docx";
        QTest::newRow("third copy")
            << "报告.docx"
            << QStringList{QStringLiteral("报告_模板.docx"), QStringLiteral("报告_模板 (2).docx")}
            << "报告_模板 (3).docx";
        // Only the last suffix is split off, and it keeps its capitals. The %1 must come through
        // unchanged, which it would not if the name were used as a pattern for arg().
        QTest::newRow("dots and a percent sign in the name")
            << "v1.2 %1 报告.DOCX" << QStringList{} << "v1.2 %1 报告_模板.DOCX";
        QTest::newRow("an old .doc stays a .doc") << "旧.doc" << QStringList{} << "旧_模板.doc";
    }
    void proposedCopiesTakeFreeNames() {
        QFETCH(QString, document);
        QFETCH(QStringList, existing);
        QFETCH(QString, copy);
        const QString out = dir->filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        for (const QString& name : existing) {
            // Opening for writing creates an empty file, which is enough to take the name; it
            // closes when the loop step ends.
            QFile taken(out + QLatin1Char('/') + name);
            QVERIFY(taken.open(QIODevice::WriteOnly));
        }
        const QString source = dir->filePath(document);
        // Only one folder is offered, so the rows differ in the file name alone. The source is
        // just a path here and is never created.
        QCOMPARE(proposed_template_path(source, {out}, {source}), out + QLatin1Char('/') + copy);
    }

    // Never in a folder documents are read from, at any depth: the next folder offered, and the
    // last one when every one holds documents.
    void proposedCopiesStayOutOfFoldersBeingRead() {
        const QString reports = dir->filePath(QStringLiteral("reports"));
        const QString other = dir->filePath(QStringLiteral("other"));
        // The offered folders must exist, because a missing one is passed over, as the second
        // comparison shows with \"gone\".
        QVERIFY(QDir().mkpath(reports + QStringLiteral("/sub")) && QDir().mkpath(other));
        const QString doc = reports + QStringLiteral("/sub/a.docx");
        const QString copy = QStringLiteral("/a_模板.docx");
        // The document lies in reports/sub, yet reports is refused too: a folder counts as read
        // from when a document is anywhere below it.
        QCOMPARE(proposed_template_path(doc, {reports, other}, {doc}), other + copy);
        // An empty path and a folder that does not exist are both skipped, which leaves the third.
        QCOMPARE(proposed_template_path(
                     doc, {QString(), dir->filePath(QStringLiteral("gone")), other}, {doc}),
                 other + copy);
        QCOMPARE(proposed_template_path(doc, {reports}, {doc}), reports + copy);
        // A folder whose name only begins like the reports' is another folder.
        QCOMPARE(proposed_template_path(doc, {reports + QStringLiteral("/sub")},
                                        {reports + QStringLiteral("x/b.docx")}),
                 reports + QStringLiteral("/sub") + copy);
    }

    // The copy replaces a file the user agreed to replace, is writable where the original is
    // not, and is never written over the document itself; a folder it may not write to is
    // named with the reason.
    void copiesAreWritableAndNeverReplaceTheOriginal() {
        const QString source = write_form(dir->filePath(QStringLiteral("报告.docx")), 0);
        // QFile::copy() hands the permissions on to the copy, so a read-only source shows whether
        // write access is given back to the template.
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        const QString target = dir->filePath(QStringLiteral("已有.docx"));
        QFile taken(target);
        QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("taken") == 5);
        // Closing flushes the text to the disk, so the copy really has old content to replace.
        taken.close();
        const Result<QString> copied = copy_as_template(source, target);
        QVERIFY(copied);
        QCOMPARE(copied.value(), target);
        QCOMPARE(read_all(target), read_all(source));
        QVERIFY(QFile::permissions(target).testFlag(QFileDevice::WriteOwner));

        const Result<QString> over_itself = copy_as_template(source, source);
        QVERIFY(!over_itself);
        // A zip package begins with PK, so the document is still there after the refused copy and
        // was not removed or emptied first.
        QCOMPARE(read_all(source).left(2), QByteArray("PK"));
        if (::geteuid() != 0) { // root writes anywhere
            const QString locked = dir->filePath(QStringLiteral("只读"));
            QVERIFY(QDir().mkpath(locked));
            // Without write permission on the folder no file can be created in it, though it can
            // still be entered and listed.
            QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            const Result<QString> refused =
                copy_as_template(source, locked + QStringLiteral("/x.docx"));
            // Restored before the checks, since a failed QVERIFY returns from the function at once
            // and would leave the folder locked.
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
            QVERIFY(!refused);
            QVERIFY2(refused.error().text.contains(QStringLiteral("没有写入权限")),
                     qPrintable(refused.error().text));
        }
    }

    // A template copy saved among the reports anyway is never read as a report: a folder walk
    // passes over the template in use and says so.
    void aFolderWalkPassesOverTheTemplateInUse() {
        Harness h;
        MainWindow& w = *h.window;
        write_form(dir->filePath(QStringLiteral("r/报告1.docx")), 1);
        write_form(dir->filePath(QStringLiteral("r/报告2.docx")), 2);
        const QString tpl = write_form_template(dir->filePath(QStringLiteral("r/报告1_模板.docx")));
        // Only the path is set and no template is loaded; that alone makes the walk skip the file.
        // It has to be set before add_folder() runs.
        w.session().set_template_path(tpl);
        h.log->directories = QStringList{dir->filePath(QStringLiteral("r"))};
        w.file_panel().add_folder();
        QCOMPARE(w.file_panel().rows(),
                 (QStringList{QStringLiteral("报告1.docx"), QStringLiteral("报告2.docx")}));
        QVERIFY2(status_text(w).contains(QStringLiteral("已跳过模板文件 报告1_模板.docx")),
                 qPrintable(status_text(w)));
    }

    void createTemplateSaysWhyNoCopyWasMade() {
        Harness h;
        MainWindow& w = *h.window;
        const QString gone = write_form(dir->filePath(QStringLiteral("已移走.docx")), 1);
        h.log->file_lists = {{gone}};
        w.file_panel().add_files();
        // Removed after it was added, so the list still names a document that the copy can no
        // longer read.
        QVERIFY(QFile::remove(gone));
        const QString out = dir->filePath(QStringLiteral("输出"));
        QVERIFY(QDir().mkpath(out));
        h.log->files = QStringList{out + QStringLiteral("/已移走_模板.docx")};
        button(w, QStringLiteral("创建模板"))->click();
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("warning:创建模板失败")});
        QVERIFY2(h.log->warnings[0].text.contains(QStringLiteral("已移走.docx")) &&
                     h.log->warnings[0].text.contains(out),
                 qPrintable(h.log->warnings[0].text));
        QVERIFY(w.session().template_path().isEmpty());
        QVERIFY(h.log->urls.isEmpty());
        // The failed copy leaves no file behind in the output folder, not even an empty one.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
        // A cancelled dialog copies nothing and says nothing.
        h.log->files.clear();
        button(w, QStringLiteral("创建模板"))->click();
        // Still 1: the entry is the warning of the first attempt, and the cancelled dialog added
        // nothing.
        QCOMPARE(h.log->sequence.size(), 1);
    }
};

// The caller owns the suite. The class is local to this source file, so its meta-object code comes
// from the .moc included at the end; without that include the Q_OBJECT class would not link.
std::unique_ptr<QObject> make_template_mode_tests() {
    return std::make_unique<TemplateMode>();
}

} // namespace velmora::testing

#include "test_template_mode.moc"
