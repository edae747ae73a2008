// velmora-cli -j: the report and the workbook are the same for every number of threads, on a
// folder with documents that fail to load, hostile packages, old .doc files and documents of
// one name in several folders; a cancelled run writes nothing.

#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_options.h"
#include "cli_test_util.h"
#include "docx_builder.h"
#include "hostile_packages.h"
#include "office_stand_in.h"
#include "ordered_tasks.h"
#include "run.h"

using velmora::test::Outcome;
using velmora::test::run_cli;
using velmora::test::workbook_parts;
using velmora::testkit::DocxBuilder;

namespace {

const char* const kRules = R"({"version": 1, "rules": [
  {"name": "工程", "type": "KEYWORD_AFTER", "keyword": "工程名称"},
  {"name": "单元格", "type": "CELL", "row": 1, "column": 2},
  {"name": "图", "type": "IMAGE", "image_index": 0}
]})";

// The hostile packages that cost a reader the most, in time or in refusals of their own.
const char* const kHostile[] = {"zip_bomb",      "zip_bomb_lying",  "billion_laughs",
                                "deep_wrappers", "outside_targets", "html_image"};

class CliJobs : public ::testing::Test {
protected:
    QString path(const QString& rel) const { return dir.path() + QLatin1Char('/') + rel; }
    QString write(const QString& rel, const std::string& bytes) const {
        return velmora::testkit::write_file(path(rel), bytes);
    }
    // The number goes into the name, the table and the picture, so swapped documents change the
    // output. Form 7 has 第7号楼, 单位7 and a first picture size of 4 + 7 % 5 = 6; form 2 has the same
    // size but another colour.
    static std::string form(int i) {
        const std::string name = "第" + std::to_string(i) + "号楼";
        return DocxBuilder()
            .paragraph("工程名称：" + name)
            .table({{"施工单位", "单位" + std::to_string(i)}})
            .xml("<w:p>" + velmora::testkit::picture_run("rId1") + "</w:p>")
            .image("rId1",
                   velmora::testkit::png_bytes(4 + i % 5, 3, 0x102030u * static_cast<unsigned>(i)),
                   "media/p.png")
            .build();
    }
    // The order the workbook's parts are written in, which the part map leaves out.
    static std::vector<std::string> part_order(const QString& workbook) {
        // Keeps the docProps names and any repeated name, both of which are lost in the map from
        // workbook_parts.
        std::vector<std::string> names;
        for (const velmora::testkit::ZipEntry& e : velmora::testkit::read_zip(workbook)) {
            names.push_back(e.name);
        }
        return names;
    }

    QTemporaryDir dir;
};

TEST_F(CliJobs, EveryNumberOfThreadsGivesTheSameReportAndWorkbook) {
    const QString package =
        write(QStringLiteral("converted.docx"), DocxBuilder().paragraph("工程名称：旧楼").build());
    const velmora::testkit::PathOverride office(velmora::testkit::write_office_stand_in(
        dir.path(), velmora::testkit::copying_office_body(package)));
    // Spread over three folders by i % 3: form 4 goes to forms/1 as 报告4.docx.
    for (int i = 0; i < 40; ++i) {
        write(QStringLiteral("forms/%1/报告%2.docx").arg(i % 3).arg(i), form(i));
    }
    // One name in three folders.
    for (int i = 0; i < 3; ++i) {
        // The numbers from 100 give the three files different contents, so taking one for another
        // of the same name would show.
        write(QStringLiteral("forms/%1/同名.docx").arg(i), form(100 + i));
    }
    write(QStringLiteral("forms/1/broken.docx"), "not a package");
    write(QStringLiteral("forms/2/empty.docx"), "");
    for (const char* name : kHostile) {
        write(QStringLiteral("forms/hostile/%1.docx").arg(QLatin1String(name)),
              velmora::testkit::hostile_package(name).bytes);
    }
    const std::string old = velmora::testkit::compound_file({"WordDocument", "1Table"});
    write(QStringLiteral("forms/old/旧1.doc"), old);
    write(QStringLiteral("forms/old/旧2.DOC"), old);
    write(QStringLiteral("forms/old/密.doc"),
          velmora::testkit::compound_file({"WordDocument"}, true));
    const QString rules = write(QStringLiteral("rules.json"), kRules);
    // The second input lies in the folder already named and must not be counted again; the third
    // does not exist and adds an error.
    const QStringList inputs = {path(QStringLiteral("forms")),
                                path(QStringLiteral("forms/0/报告0.docx")),
                                path(QStringLiteral("missing.docx"))};

    QByteArray first_report;
    std::map<std::string, std::string> first_parts;
    std::vector<std::string> first_order;
    // The run with one thread has to come first: it fills the values that the other two are
    // compared with.
    for (const int jobs : {1, 2, 8}) {
        SCOPED_TRACE(jobs);
        // Each run has its own workbook, outside the forms folder that serves as input.
        const QString workbook = path(QStringLiteral("out-%1.xlsx").arg(jobs));
        const Outcome o = run_cli(QStringList{QStringLiteral("--quiet"), QStringLiteral("-j"),
                                              QString::number(jobs), QStringLiteral("--rules"),
                                              rules, QStringLiteral("--json"), QStringLiteral("-"),
                                              QStringLiteral("--xlsx"), workbook} +
                                  inputs);
        EXPECT_EQ(o.exit_code, 1) << o.err.toStdString();
        const QJsonObject report = o.json();
        // Forms, the same name thrice, two old documents, four hostile packages the reader
        // makes harmless; refused: two zip bombs, the encrypted, broken, empty and missing.
        EXPECT_EQ(report.value(QStringLiteral("documents")).toArray().size(), 40 + 3 + 2 + 4);
        EXPECT_EQ(report.value(QStringLiteral("errors")).toArray().size(), 6)
            << o.err.toStdString();
        if (jobs == 1) {
            first_report = o.out;
            first_parts = workbook_parts(workbook);
            first_order = part_order(workbook);
            EXPECT_FALSE(first_parts.empty());
            continue;
        }
        EXPECT_EQ(o.out, first_report);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both maps, picture bytes
        // included, when they differ.
        EXPECT_TRUE(workbook_parts(workbook) == first_parts) << "the workbook's parts differ";
        EXPECT_EQ(part_order(workbook), first_order);
    }
    // Both old documents are converted in one office run; one run for each of them would give at
    // least 6 over the three commands.
    EXPECT_EQ(velmora::testkit::office_calls(dir.path()), 3) << "one office run per command";
}

// A cancel while an old .doc is being converted ends the office and the run; nothing is written.
TEST_F(CliJobs, CancelledRunWritesNothing) {
    const QString started = path(QStringLiteral("office-started"));
    // The script creates the marker file and then sleeps for 300 seconds, so the conversion is
    // still going on when the cancel arrives.
    const velmora::testkit::PathOverride office(velmora::testkit::write_office_stand_in(
        dir.path(), QStringLiteral("touch '%1'\nsleep 300\n").arg(started)));
    for (int i = 0; i < 5; ++i) {
        write(QStringLiteral("forms/%1.docx").arg(i), form(i));
    }
    write(QStringLiteral("forms/旧.doc"),
          velmora::testkit::compound_file({"WordDocument", "1Table"}));
    velmora::cli::CliOptions options;
    options.quiet = true;
    options.rules = write(QStringLiteral("rules.json"), kRules);
    options.json = path(QStringLiteral("out.json"));
    options.xlsx = path(QStringLiteral("out.xlsx"));
    options.inputs << velmora::FilePath::from_text(path(QStringLiteral("forms")));
    velmora::tasks::CancelToken cancel;
    // Waits for the marker for up to 600 steps of 100 ms, about a minute, then cancels in either
    // case, so a script that never started does not leave run() without a cancel.
    std::thread canceller([&] {
        for (int i = 0; i < 600 && !QFileInfo::exists(started); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        cancel.cancel();
    });
    const int status = velmora::cli::run(options, &cancel);
    // Joined before the checks: the thread uses started and cancel by reference, and destroying a
    // std::thread that is still joinable ends the program.
    canceller.join();
    EXPECT_EQ(status, velmora::cli::kExitCancelled);
    // Tells a cancel during the conversion from one sent only because the wait ran out.
    EXPECT_TRUE(QFileInfo::exists(started)) << "the office was running when the cancel came";
    // The pattern matches both targets and also names made by adding a suffix to them.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("out*")}), QStringList())
        << "no report, no workbook, no temporary file";
}

} // namespace
