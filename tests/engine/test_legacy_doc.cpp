// Old binary .doc files through LibreOffice: batching, the time limit, and the messages when
// LibreOffice is missing or fails. A stand-in office program keeps most tests fast; one test
// converts a real document with the installed LibreOffice.

#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "docx_builder.h"
#include "docx_reader.h"
#include "engine_test_util.h"
#include "legacy_source.h"
#include "office_stand_in.h"
#include "template_rules.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;

namespace {

using testkit::PathOverride;

class LegacyDoc : public ::testing::Test {
protected:
    QString path(const QString& rel) const { return dir.path() + QLatin1Char('/') + rel; }
    QString write(const QString& rel, const std::string& bytes) const {
        return testkit::write_file(path(rel), bytes);
    }
    // A stand-in "soffice": appends its arguments to calls.log and runs `body` (sh).
    QString stand_in(const QString& body) const {
        return testkit::write_office_stand_in(dir.path(), body);
    }
    // Counts the runs recorded in this test's folder, which shows whether the office was started
    // at all and how often.
    int calls() const { return testkit::office_calls(dir.path()); }
    // Removed together with its contents when the fixture is destroyed, so paths handed out by the
    // helpers are valid only within the test.
    QTemporaryDir dir;
};

TEST_F(LegacyDoc, FolderOfOldDocumentsIsConvertedInOneRun) {
    const QString package =
        write(QStringLiteral("converted.docx"), DocxBuilder().paragraph("转换后的内容").build());
    // A named local, so that the override lasts through the add_path call; an unnamed temporary
    // would be gone before it.
    const PathOverride path_override(stand_in(testkit::copying_office_body(package)));
    const std::string doc = testkit::compound_file({"WordDocument", "1Table"});
    write(QStringLiteral("reports/一.doc"), doc);
    // The upper-case suffix checks that old documents are recognised whatever the case of their
    // extension.
    write(QStringLiteral("reports/二.DOC"), doc);
    write(QStringLiteral("reports/三.docx"), DocxBuilder().paragraph("新格式").build());

    DocumentSet set;
    QStringList announced;
    LoadOptions options;
    // Called during add_path with the name of a document to convert. The .docx needs no
    // conversion, so three files are added but two are announced.
    options.legacy.on_converting = [&](const QString& name) { announced << name; };
    const AddOutcome o = add_path(set, path(QStringLiteral("reports")), options);
    EXPECT_EQ(o.added, 3);
    EXPECT_TRUE(o.errors.isEmpty()) << lines(o.errors).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(calls(), 1) << "one office run for the folder";
    EXPECT_EQ(announced.size(), 2);
    for (const WordDocument& d : set.documents()) {
        // The documents must keep the paths of the user's files, not those of the converted
        // copies.
        EXPECT_TRUE(d.path().startsWith(path(QStringLiteral("reports/"))));
        if (d.file_name().endsWith(QLatin1String("docx"))) {
            continue;
        }
        EXPECT_TRUE(d.file_name() == QStringLiteral("一.doc") ||
                    d.file_name() == QStringLiteral("二.DOC"));
        EXPECT_EQ(d.content().paragraphs.at(0).text, u"转换后的内容");
    }
}

TEST_F(LegacyDoc, TemplateSavedAsOldDocumentIsConvertedToo) {
    // The placeholder exists only in the converted package, so a rule named 工程名称 shows that the
    // converted text was read and not the .doc itself.
    const QString package =
        write(QStringLiteral("converted.docx"), DocxBuilder().paragraph("[工程名称]").build());
    const PathOverride path_override(stand_in(testkit::copying_office_body(package)));
    const QString doc =
        write(QStringLiteral("模板.doc"), testkit::compound_file({"WordDocument", "1Table"}));
    const Result<QList<ExtractRule>> rules = load_template(doc);
    // Stops here on failure, since the lines below read the rules through the result.
    ASSERT_TRUE(rules) << rules.error().text.toStdString();
    ASSERT_EQ(rules->size(), 1);
    EXPECT_EQ(rules->at(0).name, QStringLiteral("工程名称"));
    EXPECT_EQ(calls(), 1);
}

TEST_F(LegacyDoc, WithoutLibreOfficeTheMessageSaysWhatToDo) {
    // A folder that exists but holds no program, so the search for LibreOffice comes up empty even
    // on a machine that has it installed.
    QDir().mkpath(path(QStringLiteral("empty")));
    const PathOverride path_override(path(QStringLiteral("empty")), false);
    const QString doc = write(QStringLiteral("旧.doc"), testkit::compound_file({"WordDocument"}));
    DocumentSet set;
    const AddOutcome o = add_path(set, doc);
    EXPECT_EQ(o.added, 0);
    // Compares the whole line, path included, because it is what tells the user how to go on.
    EXPECT_EQ(lines(o.errors),
              QStringList{QStringLiteral("无法打开文档 ") + doc +
                          QStringLiteral(": 这是旧版 .doc 文件，需要安装 LibreOffice "
                                         "才能读取（或在 Word 中另存为 .docx）")});
    ASSERT_EQ(o.errors.size(), 1);
    // The kind lets a caller recognise this case without searching the message text.
    EXPECT_EQ(o.errors[0].error.kind, ErrorKind::NeedsOffice);
}

TEST_F(LegacyDoc, FailedConversionNamesLibreOfficeAndTheWayOut) {
    // Fails as a real run may: an error on standard output, exit status 1 and no converted file.
    const PathOverride path_override(
        stand_in(QStringLiteral("echo 'Error: source file could not be loaded'\nexit 1\n")));
    const QString doc = write(QStringLiteral("坏.doc"), testkit::compound_file({"WordDocument"}));
    DocumentSet set;
    const AddOutcome o = add_path(set, doc);
    ASSERT_EQ(o.errors.size(), 1);
    // Only the fixed start and the two hints are checked, so the wording between them may change.
    const QString& line = o.errors[0].error.text;
    EXPECT_TRUE(line.startsWith(QStringLiteral("无法打开文档 ") + doc + QStringLiteral(": ")));
    EXPECT_TRUE(line.contains(QStringLiteral("LibreOffice")));
    EXPECT_TRUE(line.contains(QStringLiteral("另存为 .docx")));
}

TEST_F(LegacyDoc, HangingConversionIsStoppedAtTheTimeLimit) {
    const QString pid_file = path(QStringLiteral("child.pid"));
    // The script starts a background child, writes its process id to the file and then loops for
    // good. Neither process ends by itself within the test, so stopping only the script would
    // leave the child running.
    const PathOverride path_override(
        stand_in(QStringLiteral("sleep 300 &\necho $! > '%1'\nwhile true; do sleep 1; done\n")
                     .arg(pid_file)));
    const QString doc = write(QStringLiteral("挂起.doc"), testkit::compound_file({"WordDocument"}));
    DocumentSet set;
    LoadOptions options;
    // The limit counts per file and there is one file, so the run is due to be stopped after about
    // 1.5 seconds.
    options.legacy.timeout_ms_per_file = 1500;
    QElapsedTimer clock;
    clock.start();
    const AddOutcome o = add_path(set, doc, options);
    // Ten times the limit, which leaves room for a slow machine yet stays far below the child's
    // 300 seconds.
    EXPECT_LT(clock.elapsed(), 15000);
    ASSERT_EQ(o.errors.size(), 1);
    EXPECT_TRUE(o.errors[0].error.text.contains(QStringLiteral("超时")))
        << o.errors[0].error.text.toStdString();
    QFile f(pid_file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t child = static_cast<pid_t>(f.readAll().trimmed().toLong());
    // kill with 0 or a negative number addresses process groups instead of one process, so an
    // empty or unreadable id must stop the test here.
    ASSERT_GT(child, 0);
    bool gone = false;
    // Polls for up to 50 x 100 ms, about 5 seconds, because a killed process stays visible until
    // it has been reaped.
    for (int i = 0; i < 50 && !gone; ++i) {
        // Signal 0 delivers nothing; the call only reports whether the process can still be
        // signalled.
        gone = ::kill(child, 0) != 0;
        QThread::msleep(100);
    }
    EXPECT_TRUE(gone) << "the office's own children are stopped too";
}

TEST_F(LegacyDoc, EncryptedAndFakeDocumentsNeverReachTheOffice) {
    // Does nothing but leave its entry in the call log, so the count at the end would betray a run
    // even though it reported success.
    const PathOverride path_override(stand_in(QStringLiteral("exit 0\n")));
    const QString locked =
        write(QStringLiteral("密.doc"), testkit::compound_file({"WordDocument"}, true));
    // Plain text under a .doc name is no compound file, so the refusal comes from the reader,
    // which expects a zip package.
    const QString text = write(QStringLiteral("文本.doc"), "这只是一段文字");
    DocumentSet set;
    const AddOutcome a = add_path(set, locked);
    const AddOutcome b = add_path(set, text);
    ASSERT_EQ(a.errors.size(), 1);
    EXPECT_TRUE(a.errors[0].error.text.contains(QStringLiteral("加密")));
    ASSERT_EQ(b.errors.size(), 1);
    EXPECT_TRUE(b.errors[0].error.text.contains(QStringLiteral("zip")));
    // Both files must be refused from their own bytes, before an office process is started.
    EXPECT_EQ(calls(), 0);
}

// In a folder, every compound file is told apart before the office run: only the old .doc
// goes to LibreOffice, the others keep the reader's own refusal.
TEST_F(LegacyDoc, FolderSendsOnlyOldDocumentsToTheOffice) {
    const QString package =
        write(QStringLiteral("converted.docx"), DocxBuilder().paragraph("转换后的内容").build());
    const PathOverride path_override(stand_in(testkit::copying_office_body(package)));
    // The three files share the .doc suffix and the compound format; only their streams and the
    // encryption tell them apart, so the decision can't rest on the name.
    write(QStringLiteral("mixed/1.doc"), testkit::compound_file({"WordDocument", "1Table"}));
    const QString locked =
        write(QStringLiteral("mixed/2.doc"), testkit::compound_file({"WordDocument"}, true));
    const QString sheet =
        write(QStringLiteral("mixed/3.doc"), testkit::compound_file({"Workbook"}));
    DocumentSet set;
    const AddOutcome o = add_path(set, path(QStringLiteral("mixed")));
    EXPECT_EQ(o.added, 1);
    EXPECT_EQ(calls(), 1);
    QFile log(path(QStringLiteral("calls.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Splitting at white space gives one entry per argument, as long as no path in the test folder
    // contains a space.
    const QStringList arguments =
        QString::fromUtf8(log.readAll()).split(QRegularExpression(QStringLiteral("\\s+")));
    // The pattern needs a dot before doc and the end of the argument after it, so a .docx path or
    // a bare format name is not counted.
    EXPECT_EQ(arguments.filter(QRegularExpression(QStringLiteral("\\.doc$"))).size(), 1)
        << "one document on the office's command line";
    const QString prefix = QStringLiteral("无法打开文档 %1: ");
    // Checked with contains below, so the order in which the folder's files are reported is left
    // open.
    const QStringList errors = lines(o.errors);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_TRUE(
        errors.contains(prefix.arg(locked) +
                        QStringLiteral("文件已加密（受密码保护），请先在 Word 中取消密码后另存")))
        << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.contains(prefix.arg(sheet) +
                                QStringLiteral("不是 Word 文档（文件是其他程序的复合文档）")));
}

// The real office: a .doc saved by LibreOffice from a generated .docx reads like the .docx.
TEST_F(LegacyDoc, RealConversionReadsLikeTheOriginal) {
    const QString office = LegacyConverter::find_office();
    // Skips instead of failing, so the suite can run on machines without LibreOffice.
    if (office.isEmpty()) {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    const QString original = DocxBuilder()
                                 .paragraphs({"工程名称：一号楼", "验收结论：合格"})
                                 .table({{"建设单位", "城东建设"}, {"施工单位", "第一建筑"}})
                                 .paragraph("签字：")
                                 .write(path(QStringLiteral("原件.docx")));
    QDir().mkpath(path(QStringLiteral("old")));
    QProcess lo;
    // A private profile folder keeps this run apart from the user's settings and from a
    // LibreOffice that is already open, which could otherwise take over the request.
    lo.start(office,
             {QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("profile")),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("doc"),
              QStringLiteral("--outdir"), path(QStringLiteral("old")), original});
    // Two minutes, as a first start with a new profile has to create that profile before
    // converting.
    ASSERT_TRUE(lo.waitForFinished(120000));
    const QString doc = path(QStringLiteral("old/原件.doc"));
    // LibreOffice names its output after the source file. The file itself is checked, since
    // waitForFinished tells only that the process ended.
    ASSERT_TRUE(QFileInfo::exists(doc)) << lo.readAll().toStdString();

    DocumentSet set;
    // Added one after the other, so the original is at index 0 and the converted document at index
    // 1 for the comparison below.
    ASSERT_EQ(add_path(set, original).added, 1);
    const AddOutcome o = add_path(set, doc);
    ASSERT_EQ(o.added, 1) << lines(o.errors).join(QLatin1Char('\n')).toStdString();
    const docx::Document& a = set.at(0).content();
    const docx::Document& b = set.at(1).content();
    // Name and path stay those of the .doc, although its content was read from a converted copy.
    EXPECT_EQ(set.at(1).file_name(), QStringLiteral("原件.doc"));
    EXPECT_EQ(set.at(1).path(), doc);
    // Equal counts are asserted first, because the loop uses one index for both lists.
    ASSERT_EQ(a.paragraphs.size(), b.paragraphs.size());
    for (std::size_t i = 0; i < a.paragraphs.size(); ++i) {
        EXPECT_EQ(a.paragraphs[i].text, b.paragraphs[i].text);
    }
    // The original has one table of two rows and two columns, which is where the fixed bounds of
    // the loops come from.
    ASSERT_EQ(b.tables.size(), 1u);
    for (std::size_t r = 0; r < 2; ++r) {
        for (std::size_t c = 0; c < 2; ++c) {
            EXPECT_EQ(a.tables[0].cell(r, c).text, b.tables[0].cell(r, c).text);
        }
    }
}

} // namespace
