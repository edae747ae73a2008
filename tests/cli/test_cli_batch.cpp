// The batch command evaluates each document as it is loaded and then drops it; its report must
// be exactly what evaluating the whole loaded set gives, as the window does.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "docx_builder.h"
#include "json_report.h"
#include "rules_file.h"
#include "document_set.h"
#include "evaluate.h"

using namespace velmora;
using testkit::DocxBuilder;
using testkit::picture_run;

namespace {

// Compares the batch command's stdout byte for byte with a report built inside the test from the
// same inputs. document() makes each form, and expected_report() loads every input into one
// DocumentSet before it evaluates anything. The test then runs the program on the same list, once
// in full and once as a preview. Both sides must receive the inputs and the rules in the same
// order, since a different order of paths, errors or results changes the bytes.
const char* const kRules = R"({"version": 1, "rules": [
  {"name": "工程", "type": "KEYWORD_AFTER", "keyword": "工程名称"},
  {"name": "单元格", "type": "CELL", "row": 1, "column": 2},
  {"name": "表", "type": "TABLE", "table_indices": [1, 1]},
  {"name": "格中图", "type": "IMAGE", "row": 1, "column": 1},
  {"name": "第二张图", "type": "IMAGE", "table_index": 0, "image_index": 1}
]})";

// Puts a picture in the first cell and the name in the second, as the CELL and IMAGE rules expect.
// The caller's colour makes the pictures differ between documents, so a mix-up would change the
// report. No picture run refers to rId2, yet the image_index 1 rule has to find an image for the
// count of two per document to hold.
std::string document(const std::string& name, unsigned colour) {
    return DocxBuilder()
        .paragraph("工程名称：" + name)
        .xml("<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid><w:tr>" +
             testkit::cell_xml("<w:p>" + picture_run("rId1") + "</w:p>") +
             testkit::cell_xml(testkit::paragraph_xml(name)) + "</w:tr></w:tbl>")
        .image("rId1", testkit::png_bytes(3, 3, colour), "media/a.png")
        .image("rId2", testkit::png_bytes(4, 4, colour + 1), "media/b.png")
        .build();
}

// The report of the same inputs loaded first and evaluated after, as the window does.
QByteArray expected_report(const QStringList& inputs, const QList<ExtractRule>& rules,
                           bool preview) {
    DocumentSet set;
    QList<LoadError> errors;
    for (const QString& input : inputs) {
        // Inputs are added one at a time, so errors collect in the order of the inputs.
        errors += set.add({FilePath::from_text(input)}).errors;
    }
    QStringList paths;
    QList<ExtractResult> results;
    for (const WordDocument& doc : set.documents()) {
        paths << doc.path();
        // In a preview only the first document is evaluated: its five results make the list
        // non-empty, and later documents add just their paths.
        if (results.isEmpty() || !preview) {
            results << evaluate(doc, rules);
        }
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(cli::write_json_report(out, paths, errors, results));
    return out.data();
}

TEST(CliBatch, EvaluatedAsLoadedGivesWhatTheLoadedSetGives) {
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/forms/sub"));
    const auto write = [&](const QString& rel, const std::string& bytes) {
        QFile f(root + QLatin1Char('/') + rel);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return f.fileName();
    };
    const QString a = write(QStringLiteral("forms/a.docx"), document("一号楼", 0x112233));
    write(QStringLiteral("forms/sub/b.docx"), document("二号楼", 0x445566));
    write(QStringLiteral("forms/broken.docx"), "not a package");
    const QString c = write(QStringLiteral("c.docx"), document("三号楼", 0x778899));
    const QString rules_path = write(QStringLiteral("rules.json"), kRules);
    // Read from the very file the child is given, so both sides work with the same rules.
    const QList<ExtractRule> rules = read_rules_file(rules_path).value();
    ASSERT_EQ(rules.size(), 5);

    // The folder, then a path it already added, then a file of its own.
    const QStringList inputs = {root + QStringLiteral("/forms"), a, c};
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "all");
        QStringList args = {QStringLiteral("--quiet"), QStringLiteral("--rules"), rules_path,
                            QStringLiteral("--json"), QStringLiteral("-")};
        if (preview) {
            args << QStringLiteral("--preview");
        }
        const test::Outcome o = test::run_cli(args + inputs);
        // The status is 1 in a preview too: the broken file is reported even though just one
        // document is evaluated.
        EXPECT_EQ(o.exit_code, 1) << "the broken file is reported";
        EXPECT_EQ(o.out, expected_report(inputs, rules, preview));
        const QJsonArray results = o.json().value(QStringLiteral("results")).toArray();
        // The folder gives two good documents, a repeats one of them and c adds the third: 3 by 5
        // rules is 15, or 5 for a preview.
        ASSERT_EQ(results.size(), preview ? 5 : 15) << "three documents, the path twice once";
        int pictures = 0;
        for (const QJsonValue r : results) {
            // Each comparison adds 1 when true. Two of the rules ask for pictures, giving 2 for
            // one document and 6 for three.
            pictures += r.toObject()
                            .value(QStringLiteral("content"))
                            .toObject()
                            .value(QStringLiteral("kind"))
                            .toString() == QLatin1String("image");
        }
        EXPECT_EQ(pictures, preview ? 2 : 6);
    }
}

} // namespace
