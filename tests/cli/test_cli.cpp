// velmora-cli run as a user runs it: exit statuses, messages on stderr and the JSON report.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "docx_builder.h"

using velmora::test::Outcome;
using velmora::test::run_cli;
using velmora::testkit::DocxBuilder;

namespace {

// Starts the command-line program as a child process for each scenario and checks its exit status,
// its stderr and the JSON it prints. The fixture first writes two documents and a rules file into
// a temporary folder; a test passes their paths to run_cli, which waits for the child and returns
// an Outcome. Outcome::json() records a failure of its own when stdout does not parse, so tests
// read the report through it. The statuses asserted are 0 for success, 1 when an input could not
// be loaded, 2 for bad usage or a bad rules file, and 3 when the report cannot be written.
const char* const kRules = R"({"version": 1, "rules": [
  {"name": "工程", "type": "KEYWORD_AFTER", "keyword": "工程名称"},
  {"name": "行", "type": "ROW", "table_index": 1, "row": 1},
  {"name": "表", "type": "TABLE", "table_indices": [1, 1]},
  {"name": "图", "type": "IMAGE", "image_index": 0},
  {"name": "无图", "type": "IMAGE", "image_index": 5}
]})";

class Cli : public velmora::test::FolderTest {
protected:
    // A fatal failure here keeps the test body from running. folder/sub is made before the two
    // documents are written into folder and folder/sub.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(path(QStringLiteral("folder/sub")));
        // One paragraph, one table of one row and one picture: enough for four of the five rules
        // to find something, while image_index 5 finds nothing. The second cell holds a no-break
        // space, so the tests see how it comes through.
        first = DocxBuilder()
                    .paragraph("工程名称：一号楼")
                    .table({{"甲", "乙\u00A0丙"}})
                    .xml("<w:p>" + velmora::testkit::picture_run("rId1") + "</w:p>")
                    .image("rId1", picture, "media/p.png")
                    .write(path(QStringLiteral("folder/a.docx")));
        // Holds only the keyword paragraph, with a different value, so its first result can be
        // told from that of the first document.
        second = DocxBuilder()
                     .paragraph("工程名称：二号楼")
                     .write(path(QStringLiteral("folder/sub/b.docx")));
        rules = write(QStringLiteral("rules.json"), kRules);
    }

    // Set when the fixture is constructed, before SetUp embeds it in the first document. The
    // report test computes the expected size and hash from these same bytes.
    std::string picture = velmora::testkit::png_bytes();
    QString first;
    QString second;
    QString rules;
};

TEST_F(Cli, JsonReportHasEveryContentShape) {
    // The value "-" sends the report to stdout, where Outcome::json() reads it.
    const Outcome o = run_cli(
        {QStringLiteral("--rules"), rules, QStringLiteral("--json"), QStringLiteral("-"), first});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.isEmpty()) << "no progress when stderr is not a terminal";
    const QJsonObject root = o.json();
    // Compares whole objects, so an extra key in a document entry fails as well as a missing one.
    // The path is expected exactly as it was given on the command line.
    EXPECT_EQ(root.value(QStringLiteral("documents")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("path"), first},
                                      {QStringLiteral("file"), QStringLiteral("a.docx")}}}));
    EXPECT_EQ(root.value(QStringLiteral("errors")).toArray(), QJsonArray());
    const QJsonArray results = root.value(QStringLiteral("results")).toArray();
    // Fatal because results[0] to results[4] are read below: one document by five rules, in the
    // order of the rules file.
    ASSERT_EQ(results.size(), 5);

    const QJsonObject text = results[0].toObject();
    EXPECT_EQ(text.value(QStringLiteral("path")).toString(), first);
    EXPECT_EQ(text.value(QStringLiteral("file")).toString(), QStringLiteral("a.docx"));
    EXPECT_EQ(text.value(QStringLiteral("rule_name")).toString(), QStringLiteral("工程"));
    EXPECT_EQ(text.value(QStringLiteral("rule_type")).toString(), QStringLiteral("关键词后"));
    EXPECT_EQ(text.value(QStringLiteral("content")).toObject(),
              (QJsonObject{{QStringLiteral("kind"), QStringLiteral("text")},
                           {QStringLiteral("text"), QStringLiteral("一号楼")}}));
    EXPECT_EQ(text.value(QStringLiteral("display")).toString(), QStringLiteral("一号楼"));

    const QJsonObject row = results[1].toObject();
    // Row 1 of table 1 is the table's first row, so both are counted from 1, whereas image_index 0
    // picks the first picture. The cells keep the no-break space as it is.
    EXPECT_EQ(row.value(QStringLiteral("content")).toObject(),
              (QJsonObject{{QStringLiteral("kind"), QStringLiteral("row")},
                           {QStringLiteral("cells"),
                            QJsonArray{QStringLiteral("甲"), QStringLiteral("乙\u00A0丙")}}}));
    // The display text is written like a Python list: the no-break space appears as the four
    // characters \xa0, not as the character that the cells carry.
    EXPECT_EQ(row.value(QStringLiteral("display")).toString(),
              QStringLiteral("['甲', '乙\\xa0丙']"));

    const QJsonObject table = results[2].toObject();
    // The range [1, 1] names the same table twice, and its single row comes twice. Between the two
    // stands a separator row with the table's number and an empty second cell.
    const QJsonArray data{QJsonArray{QStringLiteral("甲"), QStringLiteral("乙\u00A0丙")},
                          QJsonArray{QStringLiteral("---表格1---"), QString()},
                          QJsonArray{QStringLiteral("甲"), QStringLiteral("乙\u00A0丙")}};
    EXPECT_EQ(table.value(QStringLiteral("content")).toObject(),
              (QJsonObject{{QStringLiteral("kind"), QStringLiteral("table")},
                           {QStringLiteral("data"), data}}));
    // Tables and pictures carry no display key at all, unlike the none result below, which has one
    // with an empty string.
    EXPECT_FALSE(table.contains(QStringLiteral("display")));

    const QJsonObject image = results[3].toObject();
    const QByteArray bytes = QByteArray::fromStdString(picture);
    // The report describes the picture by part name, type, size and SHA-256 in lower-case hex.
    // Whole-object equality also shows that no picture data is put in.
    EXPECT_EQ(
        image.value(QStringLiteral("content")).toObject(),
        (QJsonObject{{QStringLiteral("kind"), QStringLiteral("image")},
                     {QStringLiteral("id"), QStringLiteral("media/p.png")},
                     {QStringLiteral("content_type"), QStringLiteral("image/png")},
                     {QStringLiteral("bytes"), bytes.size()},
                     {QStringLiteral("sha256"),
                      QString::fromLatin1(
                          QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}}));
    EXPECT_FALSE(image.contains(QStringLiteral("display")));

    const QJsonObject none = results[4].toObject();
    EXPECT_EQ(none.value(QStringLiteral("content")).toObject(),
              (QJsonObject{{QStringLiteral("kind"), QStringLiteral("none")}}));
    // Compared as a QJsonValue on purpose of the key: a missing one would give Undefined, which
    // differs from an empty string, while toString() would turn both into the same empty text.
    EXPECT_EQ(none.value(QStringLiteral("display")), QJsonValue(QString()));
}

TEST_F(Cli, FolderInputsPreviewAndNoRules) {
    // Only the folder is named, so finding b.docx shows that subfolders are searched too.
    const Outcome all =
        run_cli({QStringLiteral("-q"), QStringLiteral("--rules"), rules, QStringLiteral("--json"),
                 QStringLiteral("-"), path(QStringLiteral("folder"))});
    ASSERT_EQ(all.exit_code, 0) << all.err.toStdString();
    const QJsonObject root = all.json();
    ASSERT_EQ(root.value(QStringLiteral("documents")).toArray().size(), 2);
    const QJsonArray results = root.value(QStringLiteral("results")).toArray();
    ASSERT_EQ(results.size(), 10) << "document by document, rule by rule";
    // With five rules, results 0 to 4 belong to a.docx and result 5 is the first rule applied to
    // b.docx.
    EXPECT_EQ(results[5].toObject().value(QStringLiteral("display")).toString(),
              QStringLiteral("二号楼"));

    // Two documents by five rules would give 10 results; a preview gives 5, one document's worth.
    const Outcome preview = run_cli({QStringLiteral("--preview"), QStringLiteral("--rules"), rules,
                                     QStringLiteral("--json"), QStringLiteral("-"), first, second});
    ASSERT_EQ(preview.exit_code, 0);
    EXPECT_EQ(preview.json().value(QStringLiteral("results")).toArray().size(), 5);

    // Without --rules the inputs are still loaded and listed, the results are empty, and the
    // status is 0.
    const Outcome check = run_cli({QStringLiteral("--json"), QStringLiteral("-"), first, second});
    ASSERT_EQ(check.exit_code, 0);
    EXPECT_EQ(check.json().value(QStringLiteral("documents")).toArray().size(), 2);
    EXPECT_TRUE(check.json().value(QStringLiteral("results")).toArray().isEmpty());
}

TEST_F(Cli, UnloadableInputExitsOneAndTheRestIsEvaluated) {
    const QString missing = path(QStringLiteral("missing.docx"));
    const QString broken = write(QStringLiteral("broken.docx"), "not a zip");
    // The good document stands between the two bad ones, so the run has to go on after a failure,
    // and the errors have to follow the order of the inputs.
    const Outcome o = run_cli({QStringLiteral("--rules"), rules, QStringLiteral("--json"),
                               QStringLiteral("-"), missing, first, broken});
    EXPECT_EQ(o.exit_code, 1);
    const QJsonObject root = o.json();
    const QJsonArray errors = root.value(QStringLiteral("errors")).toArray();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].toString(), QStringLiteral("文件不存在: ") + missing);
    // Only the start of the message is fixed, because the reason for the failure follows the path.
    EXPECT_TRUE(errors[1].toString().startsWith(QStringLiteral("无法打开文档 ") + broken));
    EXPECT_TRUE(o.err.contains(QStringLiteral("文件不存在: ") + missing));
    EXPECT_EQ(root.value(QStringLiteral("results")).toArray().size(), 5);
}

TEST_F(Cli, FormFieldRulesThroughTheRulesFile) {
    // The first control's text has a space at each end, which the expected value lacks. The second
    // is a legacy check box field, ticked by its default value of 1 and found by its name, Check1.
    const QString form =
        DocxBuilder()
            .xml("<w:sdt><w:sdtPr><w:alias w:val=\"工程名称\"/><w:tag w:val=\"project\"/>"
                 "</w:sdtPr><w:sdtContent><w:p><w:r><w:t xml:space=\"preserve\"> 一号楼 </w:t>"
                 "</w:r></w:p></w:sdtContent></w:sdt><w:p><w:r><w:fldChar w:fldCharType=\"begin\">"
                 "<w:ffData><w:name w:val=\"Check1\"/><w:checkBox><w:default w:val=\"1\"/>"
                 "</w:checkBox></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMCHECKBOX "
                 "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>")
            .write(path(QStringLiteral("form.docx")));
    const QString form_rules = write(QStringLiteral("form.json"), R"({"version": 1, "rules": [
      {"name": "工程", "type": "CONTENT_CONTROL", "keyword": "工程名称"},
      {"name": "勾选", "type": "CONTENT_CONTROL", "keyword": "Check1"},
      {"name": "缺", "type": "CONTENT_CONTROL", "keyword": "无此控件"}]})");
    const Outcome o = run_cli({QStringLiteral("--rules"), form_rules, QStringLiteral("--json"),
                               QStringLiteral("-"), form});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    const QJsonArray results = o.json().value(QStringLiteral("results")).toArray();
    ASSERT_EQ(results.size(), 3);
    // Expected values in rule order. A keyword that matches no control still gives a text result
    // with an empty string, not the none kind that a missing picture gives.
    const char* const shown[] = {"一号楼", "☑", ""};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject r = results[i].toObject();
        EXPECT_EQ(r.value(QStringLiteral("rule_type")).toString(), QStringLiteral("内容控件"));
        EXPECT_EQ(r.value(QStringLiteral("content")).toObject(),
                  (QJsonObject{{QStringLiteral("kind"), QStringLiteral("text")},
                               {QStringLiteral("text"), QString::fromUtf8(shown[i])}}));
        EXPECT_EQ(r.value(QStringLiteral("display")).toString(), QString::fromUtf8(shown[i]));
    }
}

TEST_F(Cli, SearchRangesThroughTheRulesFile) {
    // 报告编号 occurs only in the header and 框7 only in a text box, so each result shows which part of
    // the document was searched.
    const QString report =
        DocxBuilder()
            .header_footer("header", "rIdH", "<w:p><w:r><w:t>报告编号：R-7</w:t></w:r></w:p>")
            .xml("<w:p>" +
                 velmora::testkit::text_box_run("<w:p><w:r><w:t>编号：框7</w:t></w:r></w:p>") +
                 "</w:p>")
            .last_section(velmora::testkit::header_reference("default", "rIdH"))
            .write(path(QStringLiteral("report.docx")));
    const QString ranged = write(QStringLiteral("ranged.json"), R"({"version": 1, "rules": [
      {"name": "正文", "keyword": "报告编号"},
      {"name": "页眉", "keyword": "报告编号", "search_in": "headers_footers"},
      {"name": "框", "type": "PARAGRAPH", "keyword": "编号", "search_in": "text_boxes"},
      {"name": "全部", "keyword": "编号", "search_in": "all"}]})");
    const Outcome o = run_cli(
        {QStringLiteral("--rules"), ranged, QStringLiteral("--json"), QStringLiteral("-"), report});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    QStringList shown;
    for (const QJsonValue r : o.json().value(QStringLiteral("results")).toArray()) {
        shown << r.toObject().value(QStringLiteral("display")).toString();
    }
    // The first rule names no range and finds nothing, as the body lacks its keyword. The last
    // searches everywhere: 编号 is also part of the header's 报告编号, yet the text box's value is the
    // one expected.
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("R-7"), QStringLiteral("框7"),
                                  QStringLiteral("框7")}));

    // The ranges in force are written back.
    const Outcome dumped = run_cli(
        {QStringLiteral("--rules"), ranged, QStringLiteral("--dump-rules"), QStringLiteral("-")});
    ASSERT_EQ(dumped.exit_code, 0);
    // No rule in the file says "body", so this text can only come from the default being written
    // out for the first rule.
    EXPECT_TRUE(dumped.out.contains("\"search_in\": \"body\""));
    EXPECT_TRUE(dumped.out.contains("\"search_in\": \"text_boxes\""));
}

TEST_F(Cli, BadRulesFileExitsTwoNamingFilePositionAndField) {
    // The message counts rules from 1, so the second element is 规则 2. Its table_index is a string
    // where an integer is required.
    const QString bad =
        write(QStringLiteral("bad.json"), R"({"version": 1, "rules": [{}, {"table_index": "1"}]})");
    const Outcome o = run_cli(
        {QStringLiteral("--rules"), bad, QStringLiteral("--json"), QStringLiteral("-"), first});
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_TRUE(o.out.isEmpty()) << "nothing is written for a bad rules file";
    EXPECT_TRUE(o.err.contains(bad)) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("规则 2: 字段 table_index 应为整数")))
        << o.err.toStdString();

    // A rules file that does not exist gives 2 like a malformed one, not the 1 of a missing
    // document.
    const Outcome missing =
        run_cli({QStringLiteral("--rules"), path(QStringLiteral("no.json")), first});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_TRUE(missing.err.contains(path(QStringLiteral("no.json"))));
}

TEST_F(Cli, UsageAndWriteFailures) {
    // An unknown option, no arguments at all, and --rules together with --template each end with
    // 2; --help needs no input and ends with 0.
    EXPECT_EQ(run_cli({QStringLiteral("--bogus"), first}).exit_code, 2);
    EXPECT_EQ(run_cli({}).exit_code, 2);
    EXPECT_EQ(
        run_cli({QStringLiteral("--rules"), rules, QStringLiteral("--template"), first, first})
            .exit_code,
        2);
    EXPECT_EQ(run_cli({QStringLiteral("--help")}).exit_code, 0);

    // The document loads, but the target's folder does not exist, so the failure comes from
    // writing and has a status of its own.
    const QString target = path(QStringLiteral("no/such/dir/out.json"));
    const Outcome o = run_cli({QStringLiteral("--json"), target, first});
    EXPECT_EQ(o.exit_code, 3);
    EXPECT_TRUE(o.err.contains(target));

    // An existing report is replaced whole.
    const QString report = write(QStringLiteral("report.json"), "old");
    ASSERT_EQ(run_cli({QStringLiteral("--json"), report, first}).exit_code, 0);
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Parsing the whole file as one object would fail if any of the old text were left before or
    // after the new report.
    EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).isObject());
}

TEST_F(Cli, ReportOnFullDiskExitsThreeAndKeepsTheEarlierReport) {
    const QString report = write(QStringLiteral("report.json"), "earlier report");
    // The child may not write a file beyond 1024 bytes, so this works only while the report is
    // longer than that. The folder and all the rules give ten results to fill it.
    const Outcome o = run_cli({QStringLiteral("--rules"), rules, QStringLiteral("--json"), report,
                               path(QStringLiteral("folder"))},
                              1024);
    EXPECT_EQ(o.exit_code, 3);
    EXPECT_TRUE(o.err.contains(report)) << o.err.toStdString();
    EXPECT_EQ(velmora::test::read_all(report), QByteArray("earlier report"));
    // The listing does not descend into folder, whose documents are therefore not counted, and it
    // includes hidden files so that a temporary with a leading dot would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "only the rules file and the earlier report, no temporary file";
}

} // namespace
