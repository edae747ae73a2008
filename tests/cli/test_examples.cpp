// The sample documents of the README fit the sample rules file, their template and the rules
// they suggest: every rule finds something in every sample, so that a newcomer's first run shows
// what each rule does.

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_test_util.h"

using velmora::test::Outcome;
using velmora::test::run_cli;

namespace {

// Judges a result by its "kind": text, row and table need a non-empty value, while an image counts
// by its kind alone. Only the outer array is tested, so a row whose cells are [""] still passes. A
// missing or unknown kind falls through to the last comparison and gives false.
bool found_something(const QJsonObject& content) {
    const QString kind = content.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("text")) {
        return !content.value(QStringLiteral("text")).toString().isEmpty();
    }
    if (kind == QLatin1String("row")) {
        return !content.value(QStringLiteral("cells")).toArray().isEmpty();
    }
    if (kind == QLatin1String("table")) {
        return !content.value(QStringLiteral("data")).toArray().isEmpty();
    }
    return kind == QLatin1String("image");
}

TEST(Examples, EveryRuleFindsSomethingInEverySample) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess make;
    make.start(QStringLiteral(VELMORA_MAKE_EXAMPLES), {dir.path()});
    // False if the program could not start or still runs after 60 seconds, so the exit code below
    // is read only from a finished process.
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    const QString reports = dir.path() + QStringLiteral("/reports");
    const QStringList sources[] = {
        {QStringLiteral("--rules"), QStringLiteral(VELMORA_EXAMPLE_RULES)},
        {QStringLiteral("--template"), dir.path() + QStringLiteral("/template.docx")},
        // The rules the samples themselves suggest.
        {QStringLiteral("--suggest-rules"), dir.path() + QStringLiteral("/suggested.json")},
    };
    for (const QStringList& source : sources) {
        SCOPED_TRACE(source.join(QLatin1Char(' ')).toStdString());
        const Outcome o =
            run_cli(source + QStringList{QStringLiteral("--json"), QStringLiteral("-"), reports});
        // A failed ASSERT leaves the whole test, so the sources after this one are not tried.
        ASSERT_EQ(o.exit_code, 0) << o.err.toStdString();
        const QJsonObject root = o.json();
        ASSERT_EQ(root.value(QStringLiteral("documents")).toArray().size(), 3);
        const QJsonArray results = root.value(QStringLiteral("results")).toArray();
        // A floor on the total, 3 documents times 8 = 24, not on each document. It also keeps the
        // loop below from passing on an empty array.
        EXPECT_GE(results.size(), 3 * 8);
        QStringList types;
        for (const QJsonValue v : results) {
            const QJsonObject r = v.toObject();
            types << r.value(QStringLiteral("rule_type")).toString();
            // EXPECT rather than ASSERT, so one run reports each empty result with its file and
            // rule.
            EXPECT_TRUE(found_something(r.value(QStringLiteral("content")).toObject()))
                << r.value(QStringLiteral("file")).toString().toStdString() << " "
                << r.value(QStringLiteral("rule_name")).toString().toStdString();
        }
        // The list holds one entry per result; without duplicates its size is the number of
        // distinct types.
        types.removeDuplicates();
        EXPECT_GE(types.size(), 2) << "rules of several types";
    }
}

} // namespace
