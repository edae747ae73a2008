// velmora-cli --xlsx: the workbook is written only when there are results, and a failed write
// leaves whatever was at the path before.

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "docx_builder.h"
#include "excel_exporter.h"
#include "hostile_packages.h"
#include "rules_file.h"
#include "document_set.h"
#include "evaluate.h"

using velmora::test::Outcome;
using velmora::test::read_all;
using velmora::test::run_cli;
using velmora::test::workbook_parts;
using velmora::testkit::DocxBuilder;

namespace {

class CliWorkbook : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        document = DocxBuilder()
                       .paragraph("工程名称：一号楼")
                       .xml("<w:p>" + velmora::testkit::picture_run("rId1") + "</w:p>")
                       .image("rId1", velmora::testkit::png_bytes(40, 30), "media/p.png")
                       .write(path("a.docx"));
        QFile f(path("rules.json"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"version": 1, "rules": [
            {"name": "工程", "keyword": "工程名称"},
            {"name": "图", "type": "IMAGE", "image_index": 0}]})");
        rules = f.fileName();
    }
    QString path(const char* rel) const {
        return dir.path() + QLatin1Char('/') + QString::fromUtf8(rel);
    }
    QStringList entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    QString document;
    QString rules;
};

TEST_F(CliWorkbook, NoResultsExitsTwoAndWritesNothing) {
    struct Case {
        const char* name;
        QStringList args;
    };
    const Case cases[] = {
        {"no rules", {document}},
        {"a template without placeholders", {QStringLiteral("--template"), document, document}},
        {"no document loaded", {QStringLiteral("--rules"), rules, path("missing.docx")}},
    };
    const QStringList before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run_cli(QStringList{QStringLiteral("--xlsx"), path("out.xlsx"),
                                              QStringLiteral("--json"), path("out.json")} +
                                  c.args);
        EXPECT_EQ(o.exit_code, 2);
        EXPECT_TRUE(o.err.contains(QStringLiteral("请先提取数据"))) << o.err.toStdString();
        EXPECT_EQ(entries(), before) << "neither the workbook nor the report is written";
    }
}

TEST_F(CliWorkbook, WriterFailureExitsThreeAndKeepsTheEarlierFile) {
    const QString target = path("out.xlsx");
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier workbook");
    earlier.close();
    const QStringList before = entries();

    // A disk that fills up after the first kilobyte.
    const Outcome full = run_cli({QStringLiteral("-q"), QStringLiteral("--rules"), rules,
                                  QStringLiteral("-o"), target, document},
                                 1024);
    EXPECT_EQ(full.exit_code, 3);
    EXPECT_TRUE(full.err.startsWith(QStringLiteral("velmora-cli: ")) &&
                full.err.trimmed().size() > QStringLiteral("velmora-cli: ").size())
        << "the writer's own text: " << full.err.toStdString();
    EXPECT_EQ(read_all(target), QByteArray("an earlier workbook"));
    EXPECT_EQ(entries(), before) << "no temporary file is left behind";

    const QString nowhere = path("no/such/dir/out.xlsx");
    const Outcome missing_folder =
        run_cli({QStringLiteral("--rules"), rules, QStringLiteral("--xlsx"), nowhere, document});
    EXPECT_EQ(missing_folder.exit_code, 3);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// A table longer than a sheet: the summary keeps the rows it can, marks the cut, and its last
// row, stderr and the exit status say that a result did not fit.
TEST_F(CliWorkbook, AFullSheetSaysSoAndExitsFour) {
    // As many rows as a sheet has: a first and a last row of one cell, empty rows between
    // (small enough for the reader's memory bound).
    constexpr int kSheetRows = 1048576;
    const std::string cell_row = "<w:tr><w:tc><w:p><w:r><w:t>行</w:t></w:r></w:p></w:tc></w:tr>";
    std::string rows = cell_row;
    rows.reserve(kSheetRows * 7 + 2 * cell_row.size());
    for (int i = 2; i < kSheetRows; ++i) {
        rows += "<w:tr/>";
    }
    rows += cell_row;
    const QString tall = DocxBuilder()
                             .xml("<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid>" + rows + "</w:tbl>")
                             .paragraph("工程名称：一号楼")
                             .write(path("tall.docx"));
    rows = std::string();
    QFile f(path("tall.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"version": 1, "rules": [
        {"name": "表", "type": "TABLE", "table_index": 1},
        {"name": "工程", "keyword": "工程名称"}]})");
    f.close();

    const QString target = path("full.xlsx");
    const Outcome o = run_cli({QStringLiteral("-q"), QStringLiteral("--rules"), f.fileName(),
                               QStringLiteral("--xlsx"), target, tall});
    const QString full = QStringLiteral("工作簿已满：1 条结果未写入");
    EXPECT_EQ(o.exit_code, 4) << o.err.toStdString();
    EXPECT_EQ(o.err.trimmed(), QStringLiteral("velmora-cli: ") + full);

    // The summary: the table from B2 down to the row before the last, cut there; "工程" would
    // have come below it. The sheet is read as stored, not through a reader that holds it.
    const std::string sheet = workbook_parts(target)["xl/worksheets/sheet1.xml"];
    const auto cell = [&](const std::string& ref) {
        const auto at = sheet.find("<c r=\"" + ref + "\"");
        return at == std::string::npos ? std::string()
                                       : sheet.substr(at, sheet.find("</c>", at) - at);
    };
    EXPECT_NE(cell("B1048575").find("…[已截断]"), std::string::npos) << cell("B1048575");
    EXPECT_NE(cell("A1048576").find(full.toStdString()), std::string::npos);
    EXPECT_EQ(sheet.find("<c r=\"B1048576\""), std::string::npos);
    EXPECT_EQ(sheet.find("一号楼"), std::string::npos);
}

// A picture part whose bytes do not match its zip directory shows "[图片错误]" in its own cell;
// the pictures on either side of it are the ones their numbers name.
TEST_F(CliWorkbook, ADamagedPictureIsAnErrorInItsOwnCell) {
    const std::string first = velmora::testkit::png_bytes(30, 20, 0x00FF00);
    const std::string last = velmora::testkit::png_bytes(20, 30, 0xFF0000);
    std::vector<velmora::testkit::ZipEntry> entries =
        DocxBuilder()
            .image("rId1", first, "media/1.png")
            .image("rId2", velmora::testkit::png_bytes(40, 40), "media/2.png")
            .image("rId3", last, "media/3.png")
            .entries();
    for (velmora::testkit::ZipEntry& e : entries) {
        if (e.name == "word/media/2.png") {
            e.declared_crc = 0x12345678;
        }
    }
    const QString damaged =
        velmora::testkit::write_file(path("damaged.docx"), velmora::testkit::raw_zip(entries));
    QFile f(path("pictures.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"version": 1, "rules": [
        {"name": "图一", "type": "IMAGE", "image_index": 0},
        {"name": "图二", "type": "IMAGE", "image_index": 1},
        {"name": "图三", "type": "IMAGE", "image_index": 2}]})");
    f.close();

    const QString book = path("damaged.xlsx");
    const Outcome o = run_cli({QStringLiteral("-q"), QStringLiteral("--rules"), f.fileName(),
                               QStringLiteral("--xlsx"), book, damaged});
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    const std::map<std::string, std::string> parts = workbook_parts(book);
    const std::string& sheet = parts.at("xl/worksheets/sheet1.xml");
    const std::size_t marker = sheet.find("[图片错误]");
    ASSERT_NE(marker, std::string::npos) << sheet;
    EXPECT_EQ(sheet.find("[图片错误]", marker + 1), std::string::npos);
    const std::size_t cell = sheet.rfind("<c r=\"", marker);
    EXPECT_EQ(sheet.substr(cell, 9), "<c r=\"C2\"") << "the second picture's column";
    std::vector<std::string> pictures;
    for (const auto& [name, bytes] : parts) {
        if (name.rfind("xl/media/", 0) == 0) {
            pictures.push_back(bytes);
        }
    }
    std::sort(pictures.begin(), pictures.end());
    std::vector<std::string> expected = {first, last};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pictures, expected);
}

// The window's route (load, evaluate each rule on each document, export) and the command's
// give the same workbook, or the same failure.
TEST_F(CliWorkbook, WritesWhatTheWindowsExportWrites) {
    velmora::DocumentSet set;
    ASSERT_EQ(set.add({velmora::FilePath::from_text(document)}).added, 1);
    const velmora::Result<QList<velmora::ExtractRule>> read = velmora::read_rules_file(rules);
    ASSERT_TRUE(read) << read.error().text.toStdString();
    QList<velmora::ExtractResult> results;
    for (const velmora::WordDocument& doc : set.documents()) {
        results << velmora::evaluate(doc, read.value());
    }
    const QString by_window = path("window.xlsx");
    const velmora::Result<velmora::ExportReport> direct =
        velmora::export_results(by_window, results);

    const QString by_command = path("command.xlsx");
    const Outcome o =
        run_cli({QStringLiteral("--rules"), rules, QStringLiteral("--xlsx"), by_command, document});
    if (!direct) {
        EXPECT_EQ(o.exit_code, 3);
        QString expected = direct.error().text;
        expected.replace(by_window, by_command);
        EXPECT_TRUE(o.err.contains(expected)) << o.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(by_command));
        return;
    }
    ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
    const std::map<std::string, std::string> expected = workbook_parts(by_window);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(workbook_parts(by_command), expected);
}

// --picture-size: a photograph larger than the size is stored at it, --picture-size original
// stores it as the document holds it; a size no workbook can use is bad usage.
TEST_F(CliWorkbook, PictureSizeStoresLargePhotosSmallerOrAsTheyAre) {
    const QByteArray jpeg = QByteArray::fromStdString(velmora::testkit::photo_jpeg(1600, 1200));
    ASSERT_FALSE(jpeg.isEmpty());
    const QString photo_doc =
        DocxBuilder()
            .xml("<w:p>" + velmora::testkit::picture_run("rId1") + "</w:p>")
            .image("rId1", jpeg.toStdString(), "media/photo.jpeg", "image/jpeg")
            .write(path("photo.docx"));
    const auto media = [&](const QStringList& extra) {
        const QString out = path("photo.xlsx");
        const Outcome o = run_cli(QStringList{QStringLiteral("--rules"), rules,
                                              QStringLiteral("--xlsx"), out, photo_doc} +
                                  extra);
        EXPECT_EQ(o.exit_code, 0) << o.err.toStdString();
        for (const auto& [name, bytes] : workbook_parts(out)) {
            if (name.rfind("xl/media/", 0) == 0) {
                return QByteArray::fromStdString(bytes);
            }
        }
        return QByteArray();
    };
    EXPECT_EQ(QImage::fromData(media({})).size(), QSize(1280, 960));
    EXPECT_EQ(QImage::fromData(media({QStringLiteral("--picture-size"), QStringLiteral("640")}))
                  .size(),
              QSize(640, 480));
    EXPECT_EQ(media({QStringLiteral("--picture-size=original")}), jpeg);

    for (const QStringList& bad :
         {QStringList{QStringLiteral("--picture-size"), QStringLiteral("100"),
                      QStringLiteral("-o"), path("x.xlsx")},
          QStringList{QStringLiteral("--picture-size"), QStringLiteral("big"),
                      QStringLiteral("-o"), path("x.xlsx")},
          QStringList{QStringLiteral("--picture-size"), QStringLiteral("640"),
                      QStringLiteral("--json"), path("x.json")}}) {
        SCOPED_TRACE(bad.join(QLatin1Char(' ')).toStdString());
        const Outcome o = run_cli(QStringList{QStringLiteral("--rules"), rules, photo_doc} + bad);
        EXPECT_EQ(o.exit_code, 2);
        EXPECT_TRUE(o.err.contains(QStringLiteral("--picture-size"))) << o.err.toStdString();
    }
}

// A folder reads in the order a file manager shows it, the template lying among the reports is
// passed over with a word, and the workbook names the report that could not be read on a third
// sheet, linked by its path.
TEST_F(CliWorkbook, NaturalOrderTemplatePassedOverAndTheUnreadSheet) {
    const auto write = [&](const char* rel, const std::string& text) {
        QDir().mkpath(QFileInfo(path(rel)).path());
        return DocxBuilder().paragraph(text).write(path(rel));
    };
    for (const char* rel : {"批次B/report_2.docx", "reports/report_10.docx",
                            "reports/report_2.docx", "批次A/report_1.docx"}) {
        write(rel, "工程名称：一号楼");
    }
    const QString tpl = write("reports/模板.docx", "工程名称：[工程名称]");
    QFile bad(path("reports/report_3.docx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a zip");
    bad.close();

    const QString book = path("out.xlsx");
    const Outcome o = run_cli({QStringLiteral("--template"), tpl, QStringLiteral("--json"),
                               QStringLiteral("-"), QStringLiteral("--xlsx"), book, dir.path()});
    EXPECT_EQ(o.exit_code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("已跳过模板文件: ") + tpl)) << o.err.toStdString();
    QStringList order;
    for (const QJsonValue& d : o.json()[QStringLiteral("documents")].toArray()) {
        order << d[QStringLiteral("path")].toString().mid(dir.path().size() + 1);
    }
    // The folder's own document (the fixture's), then each subfolder in turn.
    EXPECT_EQ(order, (QStringList{QStringLiteral("a.docx"), QStringLiteral("reports/report_2.docx"),
                                  QStringLiteral("reports/report_10.docx"),
                                  QStringLiteral("批次A/report_1.docx"),
                                  QStringLiteral("批次B/report_2.docx")}));

    const std::map<std::string, std::string> parts = workbook_parts(book);
    ASSERT_TRUE(parts.count("xl/worksheets/sheet3.xml"));
    EXPECT_NE(parts.at("xl/workbook.xml").find("name=\"未能读取\""), std::string::npos);
    const std::string& unread = parts.at("xl/worksheets/sheet3.xml");
    EXPECT_NE(unread.find(path("reports/report_3.docx").toStdString()), std::string::npos);
    EXPECT_EQ(unread.find("report_2"), std::string::npos) << "only the file that failed";
    EXPECT_NE(parts.at("xl/worksheets/_rels/sheet3.xml.rels").find("report_3.docx"),
              std::string::npos)
        << "its path links to it";
    // The summary's rows come in the same order as the documents; two reports of one name
    // show their folders, as the window's list does.
    const std::string& summary = parts.at("xl/worksheets/sheet1.xml");
    std::size_t at = 0;
    for (const char* name : {"report_2.docx（reports）", "report_10.docx", "report_1.docx",
                             "report_2.docx（批次B）"}) {
        const std::size_t found = summary.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
}

} // namespace

namespace {

// A few kilobytes that would repeat one 200,000-character cell in each of 5,000 rows: a
// gigabyte of text for every view that lists the rows, were the repeats not bounded.
TEST_F(CliWorkbook, AMergedCellOverThousandsOfRowsIsCutNotMultiplied) {
    const QString bomb = path("bomb.docx");
    {
        QFile out(bomb);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(velmora::testkit::hostile_package("merged_bomb").bytes));
    }
    EXPECT_LT(QFileInfo(bomb).size(), 64 * 1024) << "the XML compresses to a few kilobytes";
    QFile f(path("table.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"version": 1, "rules": [{"name": "表", "type": "TABLE", "table_index": 1},
        {"name": "格", "type": "CELL", "table_index": 1, "row": 5000, "column": 1}]})");
    f.close();

    const qint64 bound = 64ll << 20; // the repeat budget's 8 Mi characters, with room
    const Outcome json = run_cli({QStringLiteral("-q"), QStringLiteral("--rules"), f.fileName(),
                                  QStringLiteral("--json"), QStringLiteral("-"), bomb});
    ASSERT_EQ(json.exit_code, 0) << json.err.toStdString();
    EXPECT_LT(json.out.size(), bound);
    const QJsonArray results = json.json()[QStringLiteral("results")].toArray();
    ASSERT_EQ(results.size(), 2);
    const QJsonObject table = results.at(0)[QStringLiteral("content")].toObject();
    const QJsonArray data = table[QStringLiteral("data")].toArray();
    ASSERT_EQ(data.size(), 5000) << "every row is still there";
    EXPECT_EQ(data.at(0).toArray().at(0).toString().size(), 200000);
    EXPECT_EQ(data.at(4999).toArray().at(0).toString(), QStringLiteral("…[已截断]"));
    EXPECT_EQ(results.at(1)[QStringLiteral("content")][QStringLiteral("text")].toString(),
              QStringLiteral("…[已截断]"));

    const Outcome outline = run_cli({QStringLiteral("--outline"), bomb});
    ASSERT_EQ(outline.exit_code, 0) << outline.err.toStdString();
    EXPECT_LT(outline.out.size(), bound);
    EXPECT_TRUE(outline.out.contains("…[已截断]"));

    const Outcome book = run_cli({QStringLiteral("-q"), QStringLiteral("--rules"), f.fileName(),
                                  QStringLiteral("--xlsx"), path("bomb.xlsx"), bomb});
    ASSERT_EQ(book.exit_code, 0) << book.err.toStdString();
    EXPECT_LT(QFileInfo(path("bomb.xlsx")).size(), bound);
}

} // namespace
