// velmora-cli with a template: its placeholders as rules, dumping them as a rules file and
// running the dump again, and the ways a template or a dump can fail.

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "docx_builder.h"

using velmora::test::Outcome;
using velmora::test::read_all;
using velmora::test::run_cli;
using velmora::testkit::cell_xml;
using velmora::testkit::DocxBuilder;
using velmora::testkit::paragraph_xml;
using velmora::testkit::picture_run;

namespace {

// Two label rows and a remark merged over both columns; `photo` fills the second row's value.
std::string form(const std::string& company, const std::string& photo, const std::string& remark) {
    // Checks how a template's bracketed placeholders turn into extraction rules, by running the
    // command on small documents built in a temporary folder. The fixture writes a template and
    // two filled documents that share this table, so a placeholder's position in the template
    // leads to the value in a document. The tests go from template straight to results, then from
    // template to dumped rules file and back through --rules, expecting the same output. The rest
    // check exit codes, messages and which files are left behind when a template cannot be loaded
    // or a dump cannot be written.
    return "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
           "</w:tblGrid><w:tr>" +
           cell_xml(paragraph_xml("施工单位")) + cell_xml(paragraph_xml(company)) +
           "</w:tr><w:tr>" + cell_xml(paragraph_xml("现场照片")) + cell_xml(photo) +
           "</w:tr><w:tr>" + cell_xml(paragraph_xml(remark), "<w:gridSpan w:val=\"2\"/>") +
           "</w:tr></w:tbl>";
}

// toHex gives lowercase digits, the form in which the report's sha256 field is compared.
QString sha256(const std::string& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
            .toHex());
}

// Holds the documents the tests share. The picture bytes are member initialisers, so they are
// ready before SetUp builds a.docx from them, and the temporary folder goes away with the fixture.
class CliTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        // Fatal, since the documents below are written into this folder.
        ASSERT_TRUE(dir.isValid());
        // Paragraph 1 holds a text placeholder, paragraph 3 a picture placeholder (taken by
        // ordinal); the form holds a text, a picture (taken by its cell) and a merged cell.
        templ = DocxBuilder()
                    .paragraph("检查报告")
                    .paragraph("工程名称：[工程名称]")
                    .paragraph("")
                    .paragraph("[效果图]")
                    .xml(form("[施工单位]", paragraph_xml("[现场照片]"), "[备注]"))
                    .write(path("template.docx"));
        // Fills each of the template's placeholders. The blank paragraph keeps the body picture at
        // paragraph 3, counted from 0, where the template has [效果图]. The remark has spaces around
        // it, which the expected result lacks, so trimming is covered too.
        first = DocxBuilder()
                    .paragraph("检查报告")
                    .paragraph("工程名称：一号楼")
                    .paragraph("")
                    .xml("<w:p>" + picture_run("rIdBody") + "</w:p>")
                    .xml(form("甲公司", "<w:p>" + picture_run("rIdCell") + "</w:p>", " 资料齐全 "))
                    .image("rIdBody", body_png, "media/body.png")
                    .image("rIdCell", cell_png, "media/cell.png")
                    .write(path("a.docx"));
        // The sparse document: no body picture, an empty photo cell and an empty remark. The table
        // also follows paragraph 1 directly instead of paragraph 3, so the rules for its cells
        // must not depend on how many paragraphs come before it.
        second = DocxBuilder()
                     .paragraph("检查报告")
                     .paragraph("工程名称：二号楼")
                     .xml(form("乙公司", "<w:p/>", ""))
                     .write(path("b.docx"));
    }
    // Only joins the names and creates nothing, so a test can also use it for a file or folder
    // that must not exist.
    QString path(const char* rel) const {
        return dir.path() + QLatin1Char('/') + QString::fromUtf8(rel);
    }

    QTemporaryDir dir;
    // Size and colour differ between the two pictures, so their hashes tell a body picture from a
    // cell picture if the rules mix them up.
    std::string body_png = velmora::testkit::png_bytes(3, 2, 0xE74C3C);
    std::string cell_png = velmora::testkit::png_bytes(2, 3, 0x2E86AB);
    QString templ;
    QString first;
    QString second;
};

TEST_F(CliTemplate, PlaceholdersBecomeRulesRunOnEveryDocument) {
    const Outcome o = run_cli({QStringLiteral("--template"), templ, QStringLiteral("--json"),
                               QStringLiteral("-"), first, second});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    const QJsonArray results = o.json().value(QStringLiteral("results")).toArray();

    struct Expected {
        const char* file;
        const char* rule_name;
        const char* rule_type;
        const char* kind;
        QString text_or_sha; // the text of a text, the sha256 of an image
    };
    // Rows are in report order: the rules in template order for a.docx, then the same rules for
    // b.docx. An empty remark is still a text, with an empty string, while a picture that is not
    // found has the kind "none".
    const Expected expected[] = {
        // The paragraph rule takes the whole paragraph, label included.
        {"a.docx", "工程名称", "占位符", "text", QStringLiteral("工程名称：一号楼")},
        {"a.docx", "效果图", "图片", "image", sha256(body_png)},
        {"a.docx", "施工单位", "占位符", "text", QStringLiteral("甲公司")},
        {"a.docx", "现场照片", "图片", "image", sha256(cell_png)},
        {"a.docx", "备注", "占位符", "text", QStringLiteral("资料齐全")},
        {"b.docx", "工程名称", "占位符", "text", QStringLiteral("工程名称：二号楼")},
        {"b.docx", "效果图", "图片", "none", QString()},
        {"b.docx", "施工单位", "占位符", "text", QStringLiteral("乙公司")},
        {"b.docx", "现场照片", "图片", "none", QString()},
        {"b.docx", "备注", "占位符", "text", QString()},
    };
    // Five rules on two documents give ten results. The check is fatal because the loop runs over
    // the results and uses the same index into the expected rows.
    ASSERT_EQ(results.size(), static_cast<int>(std::size(expected)))
        << "one rule per physical cell: the merged remark gives one rule";
    for (int i = 0; i < results.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(std::string(e.file) + " " + e.rule_name);
        const QJsonObject r = results[i].toObject();
        const QJsonObject content = r.value(QStringLiteral("content")).toObject();
        EXPECT_EQ(r.value(QStringLiteral("file")).toString(), QString::fromUtf8(e.file));
        EXPECT_EQ(r.value(QStringLiteral("rule_name")).toString(), QString::fromUtf8(e.rule_name));
        EXPECT_EQ(r.value(QStringLiteral("rule_type")).toString(), QString::fromUtf8(e.rule_type));
        EXPECT_EQ(content.value(QStringLiteral("kind")).toString(), QString::fromUtf8(e.kind));
        // For "none" there is no value to compare, so the check of the kind above is enough.
        if (QLatin1String(e.kind) == QLatin1String("text")) {
            EXPECT_EQ(content.value(QStringLiteral("text")).toString(), e.text_or_sha);
        } else if (QLatin1String(e.kind) == QLatin1String("image")) {
            EXPECT_EQ(content.value(QStringLiteral("sha256")).toString(), e.text_or_sha);
        }
    }
}

TEST_F(CliTemplate, DumpedRulesEditedAndRunGiveTheirResults) {
    // Converting needs no document and writes nothing else.
    const QString dump = path("rules.json");
    const Outcome convert =
        run_cli({QStringLiteral("--template"), templ, QStringLiteral("--dump-rules"), dump});
    ASSERT_EQ(convert.exit_code, 0) << convert.err.toStdString();
    EXPECT_TRUE(convert.out.isEmpty());
    const QByteArray dumped = read_all(dump);
    EXPECT_EQ(
        run_cli({QStringLiteral("-t"), templ, QStringLiteral("--dump-rules"), QStringLiteral("-")})
            .out,
        dumped)
        << "'-' writes the same rules file to stdout";

    // Read back and dumped again, the file comes out byte for byte the same.
    const QString again = path("again.json");
    ASSERT_EQ(
        run_cli({QStringLiteral("--rules"), dump, QStringLiteral("--dump-rules"), again}).exit_code,
        0);
    EXPECT_EQ(read_all(again), dumped);

    // The dump runs as the template does.
    const QStringList docs{QStringLiteral("--json"), QStringLiteral("-"), first, second};
    // Both runs share the same documents and report arguments, so the source of the rules is the
    // only difference. Comparing the whole stdout means the report may not vary with that source.
    const Outcome from_template = run_cli(QStringList{QStringLiteral("--template"), templ} + docs);
    const Outcome from_dump = run_cli(QStringList{QStringLiteral("--rules"), dump} + docs);
    ASSERT_EQ(from_dump.exit_code, 0) << from_dump.err.toStdString();
    EXPECT_EQ(from_dump.out, from_template.out);

    // A person edits the dump: drops the first rule and renames another.
    QJsonObject root = QJsonDocument::fromJson(dumped).object();
    QJsonArray rules = root.value(QStringLiteral("rules")).toArray();
    // One rule for each placeholder: 工程名称, 效果图, 施工单位, 现场照片, 备注. Dropping the first moves 施工单位 from
    // index 2 to index 1, which the next lines use.
    ASSERT_EQ(rules.size(), 5);
    rules.removeFirst();
    // This is a copy, as is the array taken from the root. The changed object has to go back into
    // the array and the array into the root, or the file would be written with the old rules.
    QJsonObject company = rules[1].toObject();
    ASSERT_EQ(company.value(QStringLiteral("name")).toString(), QStringLiteral("施工单位"));
    company.insert(QStringLiteral("name"), QStringLiteral("承包单位"));
    rules[1] = company;
    root.insert(QStringLiteral("rules"), rules);
    QFile edited(path("edited.json"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write(QJsonDocument(root).toJson());
    // Closing flushes the text to disk before the command, a separate process, reads the file.
    edited.close();
    const Outcome run_edited = run_cli({QStringLiteral("--rules"), edited.fileName(),
                                        QStringLiteral("--json"), QStringLiteral("-"), first});
    ASSERT_EQ(run_edited.exit_code, 0) << run_edited.err.toStdString();
    const QJsonArray results = run_edited.json().value(QStringLiteral("results")).toArray();
    // Four rules are left for one document. The renamed one still finds 甲公司, so the name is a
    // label in the results and plays no part in locating the value.
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[1].toObject().value(QStringLiteral("rule_name")).toString(),
              QStringLiteral("承包单位"));
    EXPECT_EQ(results[1]
                  .toObject()
                  .value(QStringLiteral("content"))
                  .toObject()
                  .value(QStringLiteral("text"))
                  .toString(),
              QStringLiteral("甲公司"));
}

TEST_F(CliTemplate, TemplateThatFailsToLoadExitsTwoAndWritesNothing) {
    // The file exists and has the right extension, so the failure comes from its content and gives
    // a different message from the missing template.
    QFile broken(path("broken.docx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a zip");
    broken.close();
    struct Case {
        const char* name;
        QString template_path;
        QString message; // what stderr must hold, the path among it
    };
    const Case cases[] = {
        {"missing", path("missing.docx"),
         QStringLiteral("模板文件不存在: ") + path("missing.docx")},
        {"not a package", broken.fileName(), QStringLiteral("无法打开文档 ") + broken.fileName()},
        {"a folder", dir.path(), QStringLiteral("无法打开文档 ") + dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString json = path("report.json");
        const QString dump = path("dump.json");
        // The document is valid and both outputs could be written, so the template alone is what
        // stops the run.
        const Outcome o =
            run_cli({QStringLiteral("--template"), c.template_path, QStringLiteral("--json"), json,
                     QStringLiteral("--dump-rules"), dump, first});
        EXPECT_EQ(o.exit_code, 2);
        EXPECT_TRUE(o.err.contains(c.message)) << o.err.toStdString();
        // Neither output may appear, which also lets the cases reuse the same two paths: a file
        // left by one case would fail the next.
        EXPECT_FALSE(QFileInfo::exists(json));
        EXPECT_FALSE(QFileInfo::exists(dump));
    }
}

TEST_F(CliTemplate, DumpUsageAndWriteFailures) {
    struct Case {
        const char* name;
        QStringList args;
        int exit_code;
        QString message;
    };
    // The parent folders are never created, so opening the file fails whatever the user's
    // permissions are.
    const QString unwritable = path("no/such/dir/rules.json");
    // Exit 2 stands for a command line that is refused before any work, exit 3 for a dump that
    // could not be written. In the last case the message looked for is the path itself, so stderr
    // has to name the file.
    const Case cases[] = {
        {"nothing to dump",
         {QStringLiteral("--dump-rules"), QStringLiteral("-"), first},
         2,
         QStringLiteral("--dump-rules needs --rules or --template")},
        {"template without input or dump",
         {QStringLiteral("--template"), templ},
         2,
         QStringLiteral("no INPUT given")},
        {"two writers on stdout",
         {QStringLiteral("-t"), templ, QStringLiteral("--dump-rules"), QStringLiteral("-"),
          QStringLiteral("--json"), QStringLiteral("-"), first},
         2,
         QStringLiteral("standard output")},
        {"unwritable dump",
         {QStringLiteral("-t"), templ, QStringLiteral("--dump-rules"), unwritable,
          QStringLiteral("--json"), path("report.json"), first},
         3,
         unwritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run_cli(c.args);
        EXPECT_EQ(o.exit_code, c.exit_code);
        EXPECT_TRUE(o.err.contains(c.message)) << o.err.toStdString();
        // Holds even for the cases that name '-' as an output: nothing may reach stdout before the
        // failure is found.
        EXPECT_TRUE(o.out.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(path("report.json"))) << "a failed dump stops the run";
}

TEST_F(CliTemplate, DumpOnFullDiskKeepsTheEarlierRulesFile) {
    const QString dump = path("rules.json");
    // Puts known content at the target first, so the end of the test can tell an untouched file
    // from one cut short or partly overwritten.
    QFile earlier(dump);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier rules");
    earlier.close();
    const Outcome o =
        run_cli({QStringLiteral("--template"), templ, QStringLiteral("--dump-rules"), dump}, 512);
    // The same code as for a path that cannot be opened, so a caller sees one result for both
    // kinds of failed write.
    EXPECT_EQ(o.exit_code, 3);
    EXPECT_TRUE(o.err.contains(dump)) << o.err.toStdString();
    // A dump that truncated the target before writing would leave it empty or partial here. The
    // old rules have to survive until the new ones are completely written.
    EXPECT_EQ(read_all(dump), QByteArray("earlier rules"));
}

TEST_F(CliTemplate, TemplateWithoutPlaceholdersGivesNoRules) {
    // Uses the filled a.docx as the template. It loads but has no bracketed text, which counts as
    // success with an empty rules list, not as an error.
    const Outcome o = run_cli(
        {QStringLiteral("--template"), first, QStringLiteral("--dump-rules"), QStringLiteral("-")});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    const QJsonObject root = o.json();
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), 1);
    EXPECT_EQ(root.value(QStringLiteral("rules")).toArray(), QJsonArray());
}

} // namespace
