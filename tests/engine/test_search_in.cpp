// Where keyword and form-field rules look: the body by default, exactly as before; the headers
// and footers, the text boxes, or all of them (body first) when a rule says so.

#include <QTemporaryDir>

#include "engine_test_util.h"
#include "template_rules.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;

namespace {

// Builds a block-level content control whose content is one paragraph. The tag lands in w:tag, the
// value that the CONTENT_CONTROL cases name as their keyword. Both strings go into the XML
// unescaped, so they must hold no markup characters.
std::string control(const std::string& tag, const std::string& text) {
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/></w:sdtPr><w:sdtContent>" + para(text) +
           "</w:sdtContent></w:sdt>";
}

// Headers: a first-page one with 报告编号, a default one (used by both sections) holding a
// label cell and its value cell and a form field; a footer. Body: 工程名称 with its own
// value, a text box in a paragraph, one in a table cell, one with a form field, and last an
// alternate content whose VML fallback repeats the DrawingML box.
WordDocument places_document() {
    // The header repeats the label 工程名称 that the body also has, with another value beside it. The
    // value that comes back therefore tells which place answered: 页眉工程 from here, 正文工程 from the
    // body.
    const std::string h1 = tbl(2, tr(tc("工程名称") + tc("页眉工程"))) + control("页眉控件", "HC");
    return load(DocxBuilder()
                    .header_footer("header", "rIdFirst", para("报告编号：R-1"))
                    .header_footer("header", "rIdH1", h1)
                    .header_footer("footer", "rIdF1", para("页脚：第1页"))
                    .paragraph("工程名称：正文工程")
                    .xml(testkit::section_break(testkit::header_reference("first", "rIdFirst") +
                                                testkit::header_reference("default", "rIdH1")))
                    .xml("<w:p><w:r><w:t>见框</w:t></w:r>" +
                         testkit::text_box_run(para("施工单位：框内单位")) + "</w:p>")
                    .xml(tbl(1, tr(testkit::cell_xml(
                                    "<w:p>" + testkit::text_box_run(para("监理单位：格内监理")) +
                                    "</w:p>"))))
                    .xml("<w:p>" + testkit::text_box_run(control("框控件", "TC")) + "</w:p>")
                    .paragraph("")
                    .xml("<w:p>" + testkit::alternate_text_box_run(para("编号：A1")) + "</w:p>")
                    .last_section(testkit::header_reference("default", "rIdH1") +
                                  testkit::footer_reference("default", "rIdF1")));
}

// One rule and the text it must give. The strings are UTF-8 and pass through q(). An empty
// expected means that the rule finds nothing in that place, and an empty keyword2 leaves the end
// of a KEYWORD_BETWEEN rule open.
struct Case {
    const char* name;
    RuleType type;
    const char* keyword;
    const char* keyword2;
    SearchIn where;
    const char* expected;
};

// The misses matter as much as the hits: the same keyword is asked for in a place that lacks it
// and must give an empty text. In between_in_text_boxes the line is 施工单位：框内单位. The end keyword 单位
// also occurs inside the start keyword, so the search for it has to begin after 施工单位, which leaves
// ：框内. The colon stays there, while KEYWORD_AFTER on the same line drops it and gives 框内单位.
const Case kCases[] = {
    {"header_label_not_in_the_body", RuleType::KEYWORD_AFTER, "报告编号", "", SearchIn::BODY, ""},
    {"first_page_header", RuleType::KEYWORD_AFTER, "报告编号", "", SearchIn::HEADERS_FOOTERS,
     "R-1"},
    {"footer", RuleType::KEYWORD_AFTER, "页脚", "", SearchIn::HEADERS_FOOTERS, "第1页"},
    {"label_cell_then_value_cell_in_a_header", RuleType::KEYWORD_AFTER, "工程名称", "",
     SearchIn::HEADERS_FOOTERS, "页眉工程"},
    {"all_body_wins", RuleType::KEYWORD_AFTER, "工程名称", "", SearchIn::ALL, "正文工程"},
    {"all_falls_to_the_headers", RuleType::KEYWORD_AFTER, "报告编号", "", SearchIn::ALL, "R-1"},
    {"text_box_not_in_the_body", RuleType::KEYWORD_AFTER, "施工单位", "", SearchIn::BODY, ""},
    {"text_box_in_a_paragraph", RuleType::KEYWORD_AFTER, "施工单位", "", SearchIn::TEXT_BOXES,
     "框内单位"},
    {"text_box_in_a_table_cell", RuleType::KEYWORD_AFTER, "监理单位", "", SearchIn::TEXT_BOXES,
     "格内监理"},
    {"text_boxes_are_not_headers", RuleType::KEYWORD_AFTER, "施工单位", "",
     SearchIn::HEADERS_FOOTERS, ""},
    {"all_reaches_the_text_boxes", RuleType::KEYWORD_AFTER, "监理单位", "", SearchIn::ALL,
     "格内监理"},
    {"alternate_content_read_once", RuleType::PARAGRAPH, "编号", "", SearchIn::TEXT_BOXES, "A1"},
    {"between_in_text_boxes", RuleType::KEYWORD_BETWEEN, "施工单位", "单位", SearchIn::TEXT_BOXES,
     "：框内"},
    {"between_without_end_keyword", RuleType::KEYWORD_BETWEEN, "报告编号", "",
     SearchIn::HEADERS_FOOTERS, "R-1"},
    {"paragraph_in_the_headers", RuleType::PARAGRAPH, "页脚", "", SearchIn::HEADERS_FOOTERS,
     "第1页"},
    {"header_control_not_searched_for_the_body", RuleType::CONTENT_CONTROL, "页眉控件", "",
     SearchIn::BODY, ""},
    {"header_control", RuleType::CONTENT_CONTROL, "页眉控件", "", SearchIn::HEADERS_FOOTERS, "HC"},
    {"text_box_control", RuleType::CONTENT_CONTROL, "框控件", "", SearchIn::TEXT_BOXES, "TC"},
    {"all_finds_a_control_anywhere", RuleType::CONTENT_CONTROL, "页眉控件", "", SearchIn::ALL,
     "HC"},
};

TEST(SearchIn, EachPlaceWhenARuleNamesIt) {
    const WordDocument doc = places_document();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ExtractRule rule;
        rule.type = c.type;
        rule.keyword = q(c.keyword);
        rule.keyword2 = q(c.keyword2);
        rule.search_in = c.where;
        // A miss has to equal a text content holding an empty string, so the comparison checks the
        // kind of content as well as its text.
        EXPECT_EQ(extract_by_rule(doc, rule), ExtractContent(q(c.expected)));
    }
}

TEST(SearchIn, BodyIsTheDefaultAndPositionRulesReadTheBodyOnly) {
    ExtractRule rule;
    EXPECT_EQ(rule.search_in, SearchIn::BODY);
    // CELL finds its value by position and ignores search_in, while a content control is looked up
    // by its tag and honours it.
    EXPECT_FALSE(reads_search_in(RuleType::CELL));
    EXPECT_TRUE(reads_search_in(RuleType::CONTENT_CONTROL));

    // A header's table is no body table, whatever the rule says.
    const WordDocument doc = places_document();
    // The rule names column 1 of table 1 and asks for ALL. Body table 1 is the single cell around
    // the 监理单位 box, whose text does not count as cell text, so the answer is empty even though the
    // header has a table full of text.
    ExtractRule cell;
    cell.type = RuleType::CELL;
    cell.table_index = 1;
    cell.column = 1;
    cell.search_in = SearchIn::ALL;
    EXPECT_EQ(extract_by_rule(doc, cell), ExtractContent(QString()))
        << "table 1 of the body holds only a text box";
    // With no body, header or text box to offer a match, going through every place ends in an
    // empty string.
    EXPECT_EQ(extraction::_extract_keyword_after(empty_document(), q("x"), SearchIn::ALL), QString());
}

TEST(SearchIn, TemplatesReadTheBodyAndTheirRulesKeepIt) {
    QTemporaryDir dir;
    const QString path = DocxBuilder()
                             .header_footer("header", "rIdH", para("[页眉编号]"))
                             .paragraph("工程名称：[工程名称]")
                             .xml("<w:p>" + testkit::text_box_run(para("[框内]")) + "</w:p>")
                             .last_section(testkit::header_reference("default", "rIdH"))
                             .write(dir.filePath(QStringLiteral("模板.docx")));
    // The file sits in dir, which deletes its contents when it goes out of scope, so dir has to
    // outlive this call.
    const Result<QList<ExtractRule>> rules = load_template(path);
    ASSERT_TRUE(rules) << rules.error().text.toStdString();
    // Each of the three places holds one bracketed name, and only the body's becomes a rule. The
    // assertion also guards the at(0) calls below.
    ASSERT_EQ(rules->size(), 1) << "placeholders in headers and text boxes make none";
    EXPECT_EQ(rules->at(0).name, QStringLiteral("工程名称"));
    EXPECT_EQ(rules->at(0).search_in, SearchIn::BODY);
}

TEST(SearchIn, KeysOfTheRulesFile) {
    for (const SearchIn where :
         {SearchIn::BODY, SearchIn::HEADERS_FOOTERS, SearchIn::TEXT_BOXES, SearchIn::ALL}) {
        // Converts each place to its key and back. An unknown key gives an empty result, which
        // does not equal a place, so a key missing from either direction fails here.
        EXPECT_EQ(search_in_from_key(search_in_key(where)), where);
    }
    // The round trip would still pass if a key were respelled in both directions. This fixes the
    // spelling that is stored in rules files.
    EXPECT_EQ(search_in_key(SearchIn::HEADERS_FOOTERS), QStringLiteral("headers_footers"));
    // Keys are matched with their case: a capital B is enough for the key to be refused.
    EXPECT_FALSE(search_in_from_key(QStringLiteral("Body")));
}

} // namespace
