// velmora-cli --outline: the JSON shape, the text view, and the exit statuses.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "docx_builder.h"

using velmora::test::Outcome;
using velmora::test::run_cli;
using velmora::testkit::cell_xml;
using velmora::testkit::DocxBuilder;

namespace {

// Puts the text in a paragraph and that paragraph in a cell. `pr` goes to cell_xml as raw property
// markup, such as a gridSpan or vMerge element; left empty, it asks for a plain cell.
std::string tc(const std::string& text, const std::string& pr = {}) {
    return cell_xml(velmora::testkit::paragraph_xml(text), pr);
}

// The keys of an object, sorted, joined with commas.
std::string keys(const QJsonValue& v) {
    // A value that is no object turns into an empty one in toObject(), so the result is "" and the
    // test fails on the comparison instead of crashing.
    return v.toObject().keys().join(QLatin1Char(',')).toStdString();
}

// A value as compact JSON, an object's keys sorted: compared with the text a test expects.
std::string compact(const QJsonValue& v) {
    // A scalar or null comes out as {} here, because toObject() gives an empty object for it. Use
    // this for arrays and objects only; null has to be checked with isNull().
    const QJsonDocument d = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return d.toJson(QJsonDocument::Compact).toStdString();
}

// The JSON test and the text test read the same document, so a change to what SetUp builds must be
// carried into the expected values of both. The tests for a picture's own cell and for control
// characters build documents of their own in the same folder.
class CliOutline : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const std::string grid = "<w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>";
        // Over three grid columns, the first row has 项目 spanning columns 1 and 2, and 照片 starting
        // a vertical merge in column 3. The second row has three cells, the last of which
        // continues that merge and holds the picture rId1 itself.
        const std::string table =
            "<w:tbl>" + grid + "<w:tr>" + tc("项目", "<w:gridSpan w:val=\"2\"/>") +
            tc("照片", "<w:vMerge w:val=\"restart\"/>") + "</w:tr><w:tr>" + tc("施工单位") +
            tc("甲公司") +
            cell_xml("<w:p>" + velmora::testkit::picture_run("rId1") + "</w:p>", "<w:vMerge/>") +
            "</w:tr></w:tbl>";
        // The quotes and the line break in the first paragraph exercise the escaping of JSON and
        // the ⏎ of the text view. No run in the markup shows rId2, yet the tests expect it among
        // the pictures, without a cell.
        file =
            DocxBuilder()
                .paragraph("工程名称：\"一号楼\"\n二期")
                .xml("<w:p><w:r><w:t>验收结论：</w:t></w:r>" +
                     velmora::testkit::text_box_run(
                         velmora::testkit::paragraph_xml("施工单位：框内单位")) +
                     "</w:p>")
                .xml(table)
                .xml("<w:sdt><w:sdtPr><w:tag w:val=\"单位\"/><w:dropDownList/></w:sdtPr>"
                     "<w:sdtContent><w:p><w:r><w:t>甲</w:t></w:r></w:p></w:sdtContent></w:sdt>")
                .image("rId1", velmora::testkit::png_bytes(), "media/a.png")
                .image("rId2", velmora::testkit::png_bytes(3, 3), "media/b.png")
                .header_footer("header", "rIdH", velmora::testkit::paragraph_xml("报告编号：R-1"))
                .last_section(velmora::testkit::header_reference("default", "rIdH"))
                .write(dir.path() + QStringLiteral("/报告.docx"));
    }

    // Made anew for each test, as gtest builds a fresh fixture every time, and deleted with its
    // contents when the fixture goes.
    QTemporaryDir dir;
    QString file;
};

TEST_F(CliOutline, JsonShapeNumberedAsTheRulesCount) {
    const Outcome o = run_cli({QStringLiteral("--outline"), file});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    const QJsonObject root = o.json();
    // The whole set of keys is compared, so adding a key to the output fails here as surely as
    // losing one.
    EXPECT_EQ(keys(root),
              "controls,file,headers_footers,paragraphs,path,pictures,tables,text_boxes");
    EXPECT_EQ(root[QStringLiteral("path")].toString(), file);
    EXPECT_EQ(root[QStringLiteral("file")].toString(), QStringLiteral("报告.docx"));

    const QJsonArray paragraphs = root[QStringLiteral("paragraphs")].toArray();
    // The two direct paragraphs and the one inside the control make three. The text of the table
    // cells, the text box and the header must not be counted here.
    ASSERT_EQ(paragraphs.size(), 3) << "the control's paragraph is a body paragraph";
    EXPECT_EQ(compact(paragraphs[0]),
              R"({"heading":false,"index":1,"text":"工程名称：\"一号楼\"\n二期"})");
    // The markup gives this paragraph no heading style. It ends at its colon, while the first
    // paragraph, which has text after the colon and is expected to be no heading, does not.
    EXPECT_TRUE(paragraphs[1].toObject()[QStringLiteral("heading")].toBool());

    const QJsonArray tables = root[QStringLiteral("tables")].toArray();
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject table = tables[0].toObject();
    EXPECT_EQ(keys(table), "columns,index,rows");
    EXPECT_EQ(table[QStringLiteral("index")].toInt(), 1);
    EXPECT_EQ(table[QStringLiteral("columns")].toInt(), 3);
    const QJsonArray rows = table[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray first_row = rows[0].toObject()[QStringLiteral("cells")].toArray();
    ASSERT_EQ(first_row.size(), 2) << "a spanning cell is listed once";
    EXPECT_EQ(compact(first_row[0]), R"({"column":1,"pictures":[],"span":2,"text":"项目"})");
    // Columns are counted on the grid, not by position in the list: the first cell covers 1 and 2,
    // so the second cell in the list stands in column 3.
    EXPECT_EQ(first_row[1].toObject()[QStringLiteral("column")].toInt(), 3);
    const QJsonObject second_row = rows[1].toObject();
    EXPECT_EQ(second_row[QStringLiteral("row")].toInt(), 2);
    // Nothing spans in the second row, so list position 2 is grid column 3, the continuation of
    // the merge.
    const QJsonObject merged = second_row[QStringLiteral("cells")].toArray()[2].toObject();
    EXPECT_EQ(merged[QStringLiteral("text")].toString(), QStringLiteral("照片"))
        << "a vertical merge is listed in each row it covers, with the starting cell";
    EXPECT_EQ(merged[QStringLiteral("pictures")].toArray(), QJsonArray())
        << "the continuation's own picture is not the merged cell's";

    const QJsonArray pictures = root[QStringLiteral("pictures")].toArray();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(keys(pictures[0]), "bytes,cell,content_type,index");
    // Pictures count from 0, unlike paragraphs, tables, rows and columns, which count from 1. The
    // rules' image_index also takes 0.
    EXPECT_EQ(pictures[0].toObject()[QStringLiteral("index")].toInt(), 0);
    EXPECT_EQ(pictures[0].toObject()[QStringLiteral("content_type")].toString(),
              QStringLiteral("image/png"));
    EXPECT_EQ(pictures[0].toObject()[QStringLiteral("bytes")].toInt(),
              static_cast<int>(velmora::testkit::png_bytes().size()));
    // toObject() returns a non-const temporary, whose operator[] makes a null for a missing key,
    // so isNull() alone would also pass without the key. The key list compared above shows that
    // "cell" is really there.
    EXPECT_TRUE(pictures[0].toObject()[QStringLiteral("cell")].isNull())
        << "the picture stands in a continuation, which lists the cell above";
    EXPECT_TRUE(pictures[1].toObject()[QStringLiteral("cell")].isNull());

    // The name comes from the control's w:tag and the kind from its w:dropDownList element. A
    // control with only a tag is listed as "text", as the escaping test expects.
    EXPECT_EQ(compact(root[QStringLiteral("controls")]),
              R"([{"kind":"dropdown","name":"单位","text":"甲"}])");
    // Outside the body: what a rule's search_in reads there, numbered within each list.
    EXPECT_EQ(compact(root[QStringLiteral("headers_footers")]),
              R"([{"index":1,"text":"报告编号：R-1"}])");
    EXPECT_EQ(compact(root[QStringLiteral("text_boxes")]),
              R"([{"index":1,"text":"施工单位：框内单位"}])");
}

TEST_F(CliOutline, PictureCellInTheJson) {
    const std::string grid = "<w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>";
    // Here the picture stands in an ordinary cell, so the link must show in both directions: the
    // picture names table 1, row 1, column 2, and that cell lists picture 0.
    const QString with_cell =
        DocxBuilder()
            .xml("<w:tbl>" + grid + "<w:tr>" + tc("照片") +
                 cell_xml("<w:p>" + velmora::testkit::picture_run("rId1") + "</w:p>") +
                 "</w:tr></w:tbl>")
            .image("rId1", velmora::testkit::png_bytes())
            .write(dir.path() + QStringLiteral("/cell.docx"));
    const Outcome o = run_cli({QStringLiteral("--outline"), with_cell});
    ASSERT_EQ(o.exit_code, 0);
    const QJsonObject root = o.json();
    EXPECT_EQ(
        compact(root[QStringLiteral("pictures")].toArray()[0].toObject()[QStringLiteral("cell")]),
        R"({"column":2,"row":1,"table":1})");
    // The path goes by list positions from 0: first table, first row, second cell, which is the
    // cell the picture reported as column 2.
    const QJsonObject cell = root[QStringLiteral("tables")]
                                 .toArray()[0]
                                 .toObject()[QStringLiteral("rows")]
                                 .toArray()[0]
                                 .toObject()[QStringLiteral("cells")]
                                 .toArray()[1]
                                 .toObject();
    EXPECT_EQ(compact(cell[QStringLiteral("pictures")]), "[0]");
}

TEST_F(CliOutline, TextViewForATerminal) {
    const Outcome o = run_cli({QStringLiteral("--outline"), file, QStringLiteral("--text")});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    const QString text = QString::fromUtf8(o.out);
    // Each piece is only searched for, so neither the order nor extra output is checked. [1-2] is
    // a cell over two columns, [3↑] a cell covered by a merge from the row above, and ⏎ keeps a
    // value with a line break on one line.
    for (const char* line :
         {"文件: 报告.docx", "段落 (3)", "     1  工程名称：\"一号楼\"⏎二期",
          "     2  验收结论：  〔标题〕", "表格 1: 2 行, 3 列", "  行   1 | [1-2] 项目 | [3] 照片",
          "  行   2 | [1] 施工单位 | [2] 甲公司 | [3↑] 照片", "图片 (2)", "内容控件 (1)",
          "  单位 (dropdown): 甲", "页眉页脚 (1)", "     1  报告编号：R-1", "文本框 (1)",
          "     1  施工单位：框内单位"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << o.out.toStdString();
    }
}

// Control characters of a document reach the terminal escaped, as the JSON escapes them.
TEST_F(CliOutline, TextViewEscapesControlCharacters) {
    // Control characters come in by three ways: paragraph text, a control's tag and text, and the
    // file name. XML 1.0 does not permit references to U+001B or U+0007, so status 0 also requires
    // the reader to accept them.
    const QString hostile =
        DocxBuilder()
            .xml("<w:p><w:r><w:t>&#x1b;[2J红&#x7;</w:t></w:r></w:p>")
            .xml("<w:sdt><w:sdtPr><w:tag w:val=\"&#x1b;]0;x&#x7;\"/></w:sdtPr><w:sdtContent>"
                 "<w:p><w:r><w:t>&#x9b;甲</w:t></w:r></w:p></w:sdtContent></w:sdt>")
            .write(dir.path() + QStringLiteral("/控制\x1b.docx"));
    const Outcome o = run_cli({QStringLiteral("--outline"), hostile, QStringLiteral("--text")});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    for (const char bad : {'\x1b', '\x07'}) {
        EXPECT_FALSE(o.out.contains(bad)) << o.out.toStdString();
    }
    // U+009B is the byte pair C2 9B in UTF-8. The pair is searched for because 9B alone can be a
    // later byte of an ordinary character.
    EXPECT_FALSE(o.out.contains("\xc2\x9b")) << "nor C1 controls";
    const QString text = QString::fromUtf8(o.out);
    for (const char* line : {"文件: 控制\\u001b.docx", "\\u001b[2J红\\u0007",
                             "  \\u001b]0;x\\u0007 (text): \\u009b甲"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << o.out.toStdString();
    }
}

TEST_F(CliOutline, ExitStatuses) {
    // A document that is missing or cannot be opened gives status 1, while a command line that
    // makes no sense gives 2.
    const Outcome missing =
        run_cli({QStringLiteral("--outline"), dir.path() + QStringLiteral("/无.docx")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("文件不存在: ")))
        << missing.err.toStdString();
    EXPECT_TRUE(missing.out.isEmpty());

    const QString broken = dir.path() + QStringLiteral("/坏.docx");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip");
    // Closing flushes the text to disk before the command opens the file.
    f.close();
    const Outcome unreadable = run_cli({QStringLiteral("--outline"), broken});
    EXPECT_EQ(unreadable.exit_code, 1);
    EXPECT_TRUE(unreadable.err.startsWith(QStringLiteral("无法打开文档 ")));

    // In turn: two documents, --outline together with --json, --text without --outline, and
    // --outline without a document. The fixture's file is readable, so the 2 can only come from
    // the arguments.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--outline"), file, file},
          QStringList{QStringLiteral("--outline"), file, QStringLiteral("--json"),
                      QStringLiteral("-")},
          QStringList{QStringLiteral("--text"), file}, QStringList{QStringLiteral("--outline")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(run_cli(args).exit_code, 2);
    }
}

} // namespace
