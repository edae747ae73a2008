// velmora-cli --suggest-rules: the rules found from the inputs as a rules file, a line for each
// on stderr, the results with those rules, and the ways it can be refused.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "form_layouts.h"
#include "rules_file.h"

using velmora::test::FolderTest;
using velmora::test::Outcome;
using velmora::test::run_cli;
using velmora::testkit::FormLayout;
using velmora::testkit::generated_form;

namespace {

// Runs the command with --suggest-rules on generated forms and checks its exit code, stderr, JSON
// and rules file. SetUp makes the "forms" folder before a test body runs, and forms() then fills
// it and returns its path, so one argument passes the whole set as input. The first test follows a
// full run from documents to rules to results, the second sends the rules to stdout, and the last
// covers command lines that end with exit 2 and leave no rules file.
class CliSuggest : public FolderTest {
protected:
    // Forms 1..count of the equipment check in the folder "forms".
    QString forms(int count) {
        // The same number goes into the file name and the generator, so check_3.docx holds form 3.
        // The first test relies on this to work out a form's values from its name.
        for (int i = 1; i <= count; ++i) {
            write(QStringLiteral("forms/check_%1.docx").arg(i),
                  QByteArray::fromStdString(generated_form(FormLayout::EquipmentCheck, i).docx));
        }
        return path(QStringLiteral("forms"));
    }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("forms")))); }
};

TEST_F(CliSuggest, RulesFileLinesAndResultsWithTheProposedRules) {
    const QString folder = forms(4);
    const QString rules = path(QStringLiteral("rules.json"));
    // A missing input is a load error as always; the rules come from the rest.
    const Outcome o = run_cli({QStringLiteral("--suggest-rules"), rules, QStringLiteral("--json"),
                               QStringLiteral("-"), folder, path(QStringLiteral("gone.docx"))});
    EXPECT_EQ(o.exit_code, 1) << o.err.toStdString();
    const velmora::Result<QList<velmora::ExtractRule>> read = velmora::read_rules_file(rules);
    // Fatal, because the loop below dereferences the result.
    ASSERT_TRUE(read) << read.error().text.toStdString();
    QStringList names;
    for (const velmora::ExtractRule& rule : *read) {
        names << rule.name;
    }
    // Joining the names checks the set and its order in one comparison.
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("设备名称 设备编号 检查日期 检查结果 现场照片 检查人 复查人"));
    EXPECT_TRUE(o.err.contains(QStringLiteral("文件不存在"))) << o.err.toStdString();
    // The values on the first three documents, in the set's order (a folder's own order).
    const QJsonObject json = o.json();
    const QJsonArray documents = json[QStringLiteral("documents")].toArray();
    ASSERT_EQ(documents.size(), 4);
    QStringList numbers;
    // Three, though four documents are loaded: the line on stderr shows the values of the first
    // three only. For check_2.docx the character after '_' is "2", which gives SB-2024-002. One
    // character is taken, so this works for up to nine forms.
    for (int d = 0; d < 3; ++d) {
        const QString file = documents[d].toObject()[QStringLiteral("file")].toString();
        numbers << QStringLiteral("SB-2024-00") + file.mid(file.indexOf(QLatin1Char('_')) + 1, 1);
    }
    const QString line = QStringLiteral("规则 2: 设备编号 (单元格, 表格1 第2行 第2列): %1\n")
                             .arg(numbers.join(QStringLiteral(" | ")));
    EXPECT_TRUE(o.err.contains(line)) << o.err.toStdString();
    const QJsonArray results = json[QStringLiteral("results")].toArray();
    // Four documents by seven rules; gone.docx adds no results. Results run document by document,
    // so index 1 is the second rule, 设备编号, on the first document.
    ASSERT_EQ(results.size(), 4 * 7);
    EXPECT_EQ(results[1].toObject()[QStringLiteral("display")].toString(), numbers.first());
}

TEST_F(CliSuggest, ToStandardOutputAndQuiet) {
    const Outcome o = run_cli(
        {QStringLiteral("-q"), QStringLiteral("--suggest-rules"), QStringLiteral("-"), forms(2)});
    // Two forms are enough for a proposal. With -q the lines for the rules are dropped from
    // stderr, and stdout must parse as the rules JSON alone.
    EXPECT_EQ(o.exit_code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
    EXPECT_EQ(o.json()[QStringLiteral("rules")].toArray().size(), 7);
}

TEST_F(CliSuggest, RefusedWithoutTwoDocumentsOrWithRulesGiven) {
    const QString rules = path(QStringLiteral("rules.json"));
    const QString one = forms(1);
    const Outcome alone = run_cli({QStringLiteral("--suggest-rules"), rules, one});
    EXPECT_EQ(alone.exit_code, 2);
    EXPECT_TRUE(alone.err.contains(QStringLiteral("至少需要两份同一格式的文档")))
        << alone.err.toStdString();
    EXPECT_FALSE(QFile::exists(rules));

    const QString input = path(QStringLiteral("forms/check_1.docx"));
    // The first line both asks for rules and gives them, the second sends the rules and the report
    // to stdout, and the third names an input document as the rules file.
    const QStringList refused[] = {
        {QStringLiteral("--suggest-rules"), rules, QStringLiteral("--rules"), rules, input},
        {QStringLiteral("--suggest-rules"), QStringLiteral("-"), QStringLiteral("--json"),
         QStringLiteral("-"), input},
        {QStringLiteral("--suggest-rules"), input, one},
    };
    for (const QStringList& args : refused) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(run_cli(args).exit_code, 2);
    }
    EXPECT_FALSE(QFile::exists(rules));
}

} // namespace
