// Rule evaluation: each type reaches its operation and yields its own shape of content, also
// when the rule points nowhere.

#include "engine_test_util.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;

namespace {

// Sets only the type and the two keywords, so table, row, column and image fields keep
// ExtractRule's defaults. Tests below lean on those: a ROW rule with nothing else set reads table
// 1, row 1.
ExtractRule rule(RuleType type, const char* keyword = "", const char* keyword2 = "") {
    ExtractRule r;
    r.type = type;
    r.keyword = QString::fromUtf8(keyword);
    r.keyword2 = QString::fromUtf8(keyword2);
    return r;
}

// The tables hold different text (t1, t2, t3), so reading the wrong one shows in the result. 项目名称
// has its value in the next paragraph and 项目描述 in its own, which covers both ways a keyword can
// find its text.
WordDocument routing_document() {
    return load(DocxBuilder()
                    .paragraphs({"项目名称：", "甲", "项目描述：乙", "验收结论", "合格"})
                    .table({{"t1", "v1"}})
                    .table({{"t2"}})
                    .table({{"t3"}})
                    .xml("<w:p>" + testkit::picture_run("rId1") + "</w:p>")
                    .image("rId1", "PNG"));
}

TEST(Evaluate, RoutesEachTypeToItsShape) {
    const WordDocument doc = routing_document();

    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::KEYWORD_AFTER, "项目描述")),
              ExtractContent(QStringLiteral("乙")));
    // The trailing space is part of the result. The parts are 甲 and the empty text before 项目描述 in
    // its paragraph, and joining them with a space gives "甲 ".
    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::KEYWORD_BETWEEN, "项目名称", "项目描述")),
              ExtractContent(QStringLiteral("甲 ")));
    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::KEYWORD_BETWEEN, "项目名称")),
              extract_by_rule(doc, rule(RuleType::KEYWORD_AFTER, "项目名称")))
        << "an empty end keyword is the text after the start keyword";
    // Pins the actual text, since the comparison above would also hold if both rules returned
    // nothing.
    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::KEYWORD_BETWEEN, "项目名称")),
              ExtractContent(QStringLiteral("甲")));
    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::PARAGRAPH, "验收结论")),
              ExtractContent(QStringLiteral("合格")));

    // Columns count from 1: column 2 of the row t1, v1 is v1.
    ExtractRule cell = rule(RuleType::CELL);
    cell.column = 2;
    EXPECT_EQ(extract_by_rule(doc, cell), ExtractContent(QStringLiteral("v1")));
    // Without a column a CELL rule gives the empty text; it doesn't fall back to the whole row.
    cell.column.reset();
    EXPECT_EQ(extract_by_rule(doc, cell), ExtractContent(QString()));

    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::ROW)),
              ExtractContent(QStringList{QStringLiteral("t1"), QStringLiteral("v1")}));
    // Table 1 has a single row, so row 2 is out of range. The result stays a list, only an empty
    // one.
    ExtractRule no_row = rule(RuleType::ROW);
    no_row.row = 2;
    EXPECT_EQ(extract_by_rule(doc, no_row), ExtractContent(QStringList()));

    // The number in the placeholder counts paragraphs from 0: 项目名称：, 甲, 项目描述：乙, 验收结论, 合格, so 4 is
    // 合格.
    ExtractRule placeholder = rule(RuleType::PLACEHOLDER, "段落_4");
    EXPECT_EQ(extract_by_rule(doc, placeholder), ExtractContent(QStringLiteral("合格")));

    ExtractRule image = rule(RuleType::IMAGE);
    image.image_index = 0;
    const ExtractContent picture = extract_by_rule(doc, image);
    // Has to be an ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(as_image(picture));
    EXPECT_EQ(as_image(picture)->data, QByteArray("PNG"));
    // Image ordinals start at 0 and the document has one picture, so 1 is the first ordinal past
    // the end. It yields no content at all, not an empty text.
    image.image_index = 1;
    EXPECT_TRUE(is_none(extract_by_rule(doc, image)));

    EXPECT_EQ(extract_by_rule(doc, rule(static_cast<RuleType>(99))), ExtractContent(QString()))
        << "a type none of the nine yields the empty text";
}

TEST(Evaluate, TableRulesAlwaysGiveATableRecord) {
    const WordDocument doc = routing_document();
    // Copies the record out, because c ends with the lambda. If the content is no table, the
    // EXPECT records the failure and an empty record stands in, so the remaining checks still run
    // without a null dereference.
    auto table_of = [&](const ExtractRule& r) {
        const ExtractContent c = extract_by_rule(doc, r);
        EXPECT_TRUE(as_table(c));
        return as_table(c) ? *as_table(c) : TableRecord{};
    };
    const QStringList t1{QStringLiteral("t1"), QStringLiteral("v1")};
    const QStringList t2{QStringLiteral("t2")};
    const QStringList t3{QStringLiteral("t3")};

    // Leaves table_index at its default of 1. Tables 2 and 3 are joined by a separator row that
    // carries the number of the table after it; no such row precedes the first table.
    ExtractRule merged = rule(RuleType::TABLE);
    merged.table_indices = QList<int>{2, 3};
    const TableRecord m = table_of(merged);
    EXPECT_EQ(m.data, (QList<QStringList>{t2, {QStringLiteral("---表格3---")}, t3}))
        << "table_index 1 is not read";

    // A list that is set but empty counts as no list, so the default table_index picks table 1.
    merged.table_indices = QList<int>{};
    EXPECT_EQ(table_of(merged).data, QList<QStringList>{t1}) << "an empty list reads table_index";
    merged.table_indices.reset();
    merged.table_index = 3;
    EXPECT_EQ(table_of(merged).data, QList<QStringList>{t3});
    // There are three tables, so 9 is out of range and gives a record without rows.
    merged.table_index = 9;
    EXPECT_TRUE(table_of(merged).data.isEmpty());
    // Neither table exists, and no separator row may be left behind for them.
    merged.table_indices = QList<int>{7, 8};
    EXPECT_TRUE(table_of(merged).data.isEmpty());
}

TEST(Evaluate, EmptyDocumentYieldsEmptyShapes) {
    const WordDocument doc = empty_document();
    // An ordinal is set so that the rule asks for a picture. Without one it would give nothing in
    // any document, and the last check would prove little.
    ExtractRule image = rule(RuleType::IMAGE);
    image.image_index = 0;
    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::KEYWORD_AFTER, "x")), ExtractContent(QString()));
    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::ROW)), ExtractContent(QStringList()));
    EXPECT_EQ(extract_by_rule(doc, rule(RuleType::TABLE)), ExtractContent(TableRecord{}));
    EXPECT_TRUE(is_none(extract_by_rule(doc, image)));
}

// Runs a different rule between two runs of the same one. Keyword search arms a flag and gathers
// parts as it walks the document, so anything kept from an earlier call would change the second
// result.
TEST(Evaluate, EvaluationKeepsNoState) {
    const WordDocument doc = routing_document();
    const ExtractRule between = rule(RuleType::KEYWORD_BETWEEN, "项目名称", "项目描述");
    const ExtractContent first = extract_by_rule(doc, between);
    extract_by_rule(doc, rule(RuleType::PARAGRAPH, "验收结论"));
    EXPECT_EQ(extract_by_rule(doc, between), first);
}

// One result per rule, in the rules' order, each naming its document and its rule.
TEST(Evaluate, ResultsOfEveryRuleInOrder) {
    const WordDocument doc = routing_document();
    ExtractRule row = rule(RuleType::ROW);
    row.name = QStringLiteral("行");
    ExtractRule after = rule(RuleType::KEYWORD_AFTER, "项目描述");
    after.name = QStringLiteral("描述");
    const QList<ExtractResult> results = evaluate(doc, {row, after});
    // Stops the test on a wrong count, before the loop indexes the list.
    ASSERT_EQ(results.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i].path, doc.path());
        EXPECT_EQ(results[i].file, doc.file_name());
        // The content must equal what a single extract_by_rule call gives for the rule at the same
        // position.
        EXPECT_EQ(results[i].content, extract_by_rule(doc, i == 0 ? row : after));
    }
    EXPECT_EQ(results[0].rule_name, QStringLiteral("行"));
    EXPECT_EQ(results[0].rule_type, RuleType::ROW);
    // The label follows the rule's type, not its name: this rule is named 描述.
    EXPECT_EQ(results[1].rule_label(), QStringLiteral("关键词后"));
    EXPECT_TRUE(evaluate(doc, {}).isEmpty());
}

} // namespace
