// Templates: where placeholders are found and the rules they become.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "docx_builder.h"
#include "placeholders.h"
#include "template_rules.h"

using namespace velmora;
using testkit::cell_xml;
using testkit::DocxBuilder;

namespace {

// Keeps the order and the repeats of the rules, so that comparing the names checks both.
QStringList names(const QList<ExtractRule>& rules) {
    QStringList out;
    for (const ExtractRule& r : rules) {
        out << r.name;
    }
    return out;
}

// Writes a built document to disk and loads it as a template, since load_template takes a path.
// Each test gets a new fixture object, and with it a directory of its own that is removed at the
// end.
class Template : public ::testing::Test {
protected:
    QList<ExtractRule> load(const DocxBuilder& b) {
        const QString path = b.write(dir.path() + QStringLiteral("/模板.docx"));
        Result<QList<ExtractRule>> rules = load_template(path);
        EXPECT_TRUE(rules) << rules.error().text.toStdString();
        // After a failure the test goes on with an empty list. Tests that index the rules
        // therefore assert the size first.
        return rules ? rules.take() : QList<ExtractRule>();
    }
    QTemporaryDir dir;
};

TEST(Placeholders, FoundLeftToRightWithoutOverlap) {
    // A placeholder runs from an opening bracket to the next closing one and needs at least one
    // character between them. In [[x]] the name thus starts with the second bracket, and [] gives
    // nothing. Spaces and line breaks stay part of the name, and full-width brackets do not count.
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"工程名称：[工程名称]", {QStringLiteral("工程名称")}},
        {"[甲][乙] 和 [丙]", {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}},
        {"[[x]]", {QStringLiteral("[x")}},
        {"[]", {}},
        {"[]x]", {}},
        {"[ 名称 ]", {QStringLiteral(" 名称 ")}},
        {"[a\nb]", {QStringLiteral("a\nb")}},
        {"[open only", {}},
        {"【全角】［全角］", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find_placeholders(QString::fromUtf8(c.text)), c.names);
    }
}

TEST(Placeholders, ImageWords) {
    // Upper and lower case are equal, and the word may be part of a longer one: Topic counts as an
    // image although it is no picture word.
    for (const char* yes :
         {"产品图片", "现场照片", "效果图1", "Photo1", "IMG_2", "Picture", "Topic"}) {
        EXPECT_TRUE(is_image_placeholder(QString::fromUtf8(yes))) << yes;
    }
    for (const char* no : {"图样", "工程名称", "imag"}) {
        EXPECT_FALSE(is_image_placeholder(QString::fromUtf8(no))) << no;
    }
}

TEST_F(Template, ParagraphRulesCountEveryBodyParagraph) {
    const auto rules = load(DocxBuilder()
                                .paragraphs({"", "竣工验收报告", "工程名称：[工程名称] 编号[编号]"})
                                .table({{"表内"}})
                                .paragraph("[ 结论 ]"));
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(names(rules), (QStringList{QStringLiteral("工程名称"), QStringLiteral("编号"),
                                         QStringLiteral(" 结论 ")}));
    // Both names stand in the third paragraph and share the keyword 段落_2. The empty first
    // paragraph takes number 0, which matches the way _extract_placeholder counts.
    for (int i : {0, 1}) {
        EXPECT_EQ(rules[i].type, RuleType::PLACEHOLDER);
        EXPECT_EQ(rules[i].keyword, QStringLiteral("段落_2"));
        EXPECT_FALSE(rules[i].column.has_value());
        EXPECT_FALSE(rules[i].image_index.has_value());
    }
    EXPECT_EQ(rules[2].keyword, QStringLiteral("段落_3")) << "table paragraphs are not counted";
}

TEST_F(Template, ImageCountersForParagraphsAndCells) {
    const auto rules = load(DocxBuilder()
                                .paragraph("[现场照片]")
                                .table({{"名称", "[名称]"}, {"图", "[效果图]"}})
                                .paragraph("[img 2]"));
    // Four rules for two paragraphs and two cells; the plain cells 名称 and 图 give none.
    ASSERT_EQ(rules.size(), 4);
    // Paragraph rules come first, then the table's, each counting images from 0.
    EXPECT_EQ(names(rules), (QStringList{QStringLiteral("现场照片"), QStringLiteral("img 2"),
                                         QStringLiteral("名称"), QStringLiteral("效果图")}));
    EXPECT_EQ(rules[0].type, RuleType::IMAGE);
    EXPECT_EQ(rules[0].keyword, QStringLiteral("段落_0"));
    EXPECT_EQ(rules[0].image_index, 0);
    EXPECT_FALSE(rules[0].column.has_value());
    // The second image of the paragraphs gets 1, although a table with an image of its own stands
    // between the two.
    EXPECT_EQ(rules[1].image_index, 1);
    EXPECT_EQ(rules[2].type, RuleType::PLACEHOLDER);
    EXPECT_EQ(rules[2].table_index, 1);
    EXPECT_EQ(rules[2].row, 1);
    EXPECT_EQ(rules[2].column, 2);
    // A cell rule is located by its numbers alone, counted from 1, so its keyword stays empty.
    EXPECT_TRUE(rules[2].keyword.isEmpty());
    EXPECT_EQ(rules[3].type, RuleType::IMAGE);
    EXPECT_EQ(rules[3].row, 2);
    EXPECT_EQ(rules[3].column, 2);
    // The count starts again at 0 for the table and does not carry on from the paragraphs.
    EXPECT_EQ(rules[3].image_index, 0);
}

TEST_F(Template, MergedCellGivesOneRule) {
    const std::string p = "<w:p><w:r><w:t>[备注]</w:t></w:r></w:p>";
    // The cell with 备注 spans columns 2 and 3 and continues into row 2 through the vMerge without a
    // value. It covers four grid positions in all.
    const std::string table =
        "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>"
        "<w:tr>" +
        cell_xml("<w:p/>") + cell_xml(p, "<w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/>") +
        "</w:tr><w:tr>" + cell_xml("<w:p/>") +
        cell_xml("<w:p/>", "<w:gridSpan w:val=\"2\"/><w:vMerge/>") + "</w:tr></w:tbl>";
    const auto rules = load(DocxBuilder().xml(table));
    ASSERT_EQ(rules.size(), 1);
    // The one rule points at the upper left position of the merged area.
    EXPECT_EQ(rules[0].row, 1);
    EXPECT_EQ(rules[0].column, 2);
}

TEST_F(Template, SplitBracketsCaseAndRepeatedNames) {
    // Brackets that open in one paragraph and close in the next make no placeholder. Names that
    // differ only by case stay apart, and a repeated name keeps a rule for each occurrence.
    const auto rules = load(DocxBuilder().paragraphs({"[开始", "结束]", "[Name][name][Name]"}));
    EXPECT_EQ(names(rules), (QStringList{QStringLiteral("Name"), QStringLiteral("name"),
                                         QStringLiteral("Name")}));
}

TEST_F(Template, NoPlaceholdersIsAnEmptyList) {
    EXPECT_TRUE(load(DocxBuilder().paragraph("没有占位符").table({{"a"}})).isEmpty());
}

// A failure names the template, so that no caller has to add it.
TEST_F(Template, FailuresNameTheTemplate) {
    // Nothing is written at this path, so the load must fail as NotFound and not as a broken
    // document.
    const QString missing = dir.path() + QStringLiteral("/无.docx");
    const Result<QList<ExtractRule>> none = load_template(missing);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(none.error().text, QStringLiteral("模板文件不存在: ") + missing);

    const QString broken = dir.path() + QStringLiteral("/坏.docx");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a package");
    // Closing flushes the bytes to disk before load_template opens the same path.
    f.close();
    const Result<QList<ExtractRule>> refused = load_template(broken);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::WrongKind);
    // Only the start of the text is fixed, up to the path. A reason may follow it.
    EXPECT_TRUE(refused.error().text.startsWith(QStringLiteral("无法打开文档 ") + broken))
        << refused.error().text.toStdString();
}

} // namespace
