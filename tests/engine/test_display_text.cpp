// The model's defaults, the display text of texts and rows, and texts shortened for a view.

#include <gtest/gtest.h>

#include "extract_types.h"
#include "text_util.h"

using namespace velmora;

namespace {

// Pins what a rule holds when only its name is set, so code that reads a rule can tell a field
// nobody filled in from one set to zero.
TEST(ExtractRule, DefaultsKeepAbsentDistinctFromZero) {
    ExtractRule rule;
    rule.name = QStringLiteral("只有名称");
    EXPECT_EQ(rule.type, RuleType::KEYWORD_AFTER);
    EXPECT_TRUE(rule.keyword.isEmpty());
    EXPECT_TRUE(rule.keyword2.isEmpty());
    // Table and row start at 1 and so hold a usable number from the start, while the optional
    // fields below start with no value at all.
    EXPECT_EQ(rule.table_index, 1);
    EXPECT_EQ(rule.row, 1);
    EXPECT_FALSE(rule.table_indices.has_value());
    EXPECT_FALSE(rule.column.has_value());
    EXPECT_FALSE(rule.image_index.has_value());
    // Zero is a value like any other here: after this assignment the column counts as given, so
    // callers must test has_value() and not compare with 0.
    rule.column = 0;
    EXPECT_TRUE(rule.column.has_value());
}

TEST(RuleType, LabelsAndKeys) {
    const std::pair<RuleType, const char*> labels[] = {
        {RuleType::KEYWORD_AFTER, "关键词后"},
        {RuleType::KEYWORD_BETWEEN, "两关键词间"},
        {RuleType::PARAGRAPH, "整段"},
        {RuleType::CELL, "单元格"},
        {RuleType::ROW, "整行"},
        {RuleType::TABLE, "整表"},
        {RuleType::IMAGE, "图片"},
        {RuleType::PLACEHOLDER, "占位符"},
    };
    // Each type must survive the trip to its key and back, so two types sharing a key would fail
    // here for at least one of them.
    for (const auto& [type, label] : labels) {
        EXPECT_EQ(rule_type_label(type), QString::fromUtf8(label));
        EXPECT_EQ(rule_type_from_key(rule_type_key(type)), type);
    }
    // An unknown key gives an empty optional and does not fall back to the default type.
    EXPECT_FALSE(rule_type_from_key(QStringLiteral("keyword_after")).has_value());
}

// One row of the table below: the name only labels a failure, and the content may be nothing, a
// text or a row of texts.
struct DisplayCase {
    const char* name;
    ExtractContent content;
    QString expected;
};

// A text is shown as it is, while a row is written like a Python list of strings, with quotes and
// escapes.
TEST(DisplayText, Cases) {
    // Building the QStringList explicitly keeps a row of one item a row, so it gets brackets and
    // quotes instead of being shown as plain text.
    const auto row = [](std::initializer_list<QString> items) {
        return ExtractContent(QStringList(items));
    };
    const DisplayCase cases[] = {
        {"nothing", ExtractContent{}, QString()},
        {"empty_text", ExtractContent(QString()), QString()},
        {"empty_row", ExtractContent(QStringList()), QString()},
        {"text_unchanged", ExtractContent(QStringLiteral(" 工程名称：一号楼\n")),
         QStringLiteral(" 工程名称：一号楼\n")},
        {"row_of_two", row({QStringLiteral("工程名称"), QStringLiteral("一号楼")}),
         QStringLiteral("['工程名称', '一号楼']")},
        {"row_of_two_empty", row({QString(), QString()}), QStringLiteral("['', '']")},
        {"line_feed_tab_return", row({QStringLiteral("第一行\n第二行\t\r")}),
         QStringLiteral("['第一行\\n第二行\\t\\r']")},
        {"apostrophe_alone_takes_double_quotes", row({QStringLiteral("it's")}),
         QStringLiteral("[\"it's\"]")},
        {"both_quotes_escape_the_apostrophe", row({QStringLiteral("it's \"x\"")}),
         QStringLiteral("['it\\'s \"x\"']")},
        {"double_quote_alone_unchanged", row({QStringLiteral("say \"hi\"")}),
         QStringLiteral("['say \"hi\"']")},
        {"backslash_doubled", row({QStringLiteral("a\\b")}), QStringLiteral("['a\\\\b']")},
        {"controls_and_delete", row({QString::fromUtf16(u"\u0001\u001f\u007f")}),
         QStringLiteral("['\\x01\\x1f\\x7f']")},
        {"no_break_space_and_friends",
         row({QString::fromUtf16(u"a\u00a0b\u3000c\u200bd\u00ade\u2028")}),
         QStringLiteral("['a\\xa0b\\u3000c\\u200bd\\xade\\u2028']")},
        {"cjk_and_fullwidth_colon_printable", row({QString::fromUtf16(u"验收：合格·①")}),
         QString::fromUtf16(u"['验收：合格·①']")},
        {"c1_control", row({QString::fromUtf16(u"\u0085")}), QStringLiteral("['\\x85']")},
        {"supplementary_private_use_and_emoji",
         row({QString::fromUtf16(u"\U000F0000\U0001F600\U00020000")}),
         QString::fromUtf16(u"['\\U000f0000\U0001F600\U00020000']")},
        {"lone_surrogate", row({QString(QChar(0xD800))}), QStringLiteral("['\\ud800']")},
        {"unassigned", row({QString::fromUtf16(u"\u0378")}), QStringLiteral("['\\u0378']")},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(display_text(c.content), c.expected);
    }
}

// The counterpart of the row case above: the same character that a row shows as \xa0 passes
// through a plain text untouched.
TEST(DisplayText, NoBreakSpaceInTextContentIsShownUnchanged) {
    const QString text = QString::fromUtf16(u"a\u00a0b");
    EXPECT_EQ(display_text(ExtractContent(text)), text);
}

TEST(Results, CarryFileRuleLabelAndPath) {
    ExtractRule rule;
    rule.name = QStringLiteral("图");
    rule.type = RuleType::PLACEHOLDER;
    // The file name is handed over separately from the path, and the label comes from the rule's
    // type, not its name. The empty QString passed as content must count as empty.
    const ExtractResult r =
        make_result(QStringLiteral("/a/b/报告.docx"), QStringLiteral("报告.docx"), rule, QString());
    EXPECT_EQ(r.file, QStringLiteral("报告.docx"));
    EXPECT_EQ(r.path, QStringLiteral("/a/b/报告.docx"));
    EXPECT_EQ(r.rule_label(), QStringLiteral("占位符"));
    EXPECT_TRUE(is_empty_content(r.content));
}

} // namespace

// The limit counts code points and includes the ellipsis: four characters with a limit of 3 keep
// two and add the mark.
TEST(Shortened, CutsAtACodePointAndMarksTheCut) {
    // Three of these are 6 UTF-16 units but 3 code points, so they fit a limit of 3; counting with
    // QString::size() would cut them, possibly through the middle of a pair.
    const QString pair = QString::fromUcs4(U"𠀀"); // one code point, two UTF-16 units
    const struct {
        const char* name;
        QString text;
        int max;
        QString expected;
    } cases[] = {
        {"short_text_unchanged", QStringLiteral("工程"), 5, QStringLiteral("工程")},
        {"exactly_max_unchanged", QStringLiteral("一二三"), 3, QStringLiteral("一二三")},
        {"longer_cut_with_ellipsis", QStringLiteral("一二三四"), 3, QStringLiteral("一二…")},
        {"pair_counts_once", pair + pair + pair, 3, pair + pair + pair},
        {"pair_never_split", pair + pair + pair + pair, 3, pair + pair + QStringLiteral("…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::shortened(c.text, c.max), c.expected);
    }
}
