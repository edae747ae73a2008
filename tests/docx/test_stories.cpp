// Text outside the body: the headers and footers the sections reference (each part once, in
// section order) and the text boxes (each once, the DrawingML choice of an alternate content),
// as flat flows of paragraphs with their tables' cells and their form fields.

#include "docx_test_util.h"

using namespace velmora::docx;
using namespace velmora::docx::test;
using velmora::testkit::alternate_text_box_run;
using velmora::testkit::cell_xml;
using velmora::testkit::DocxBuilder;
using velmora::testkit::footer_reference;
using velmora::testkit::header_reference;
using velmora::testkit::paragraph_xml;
using velmora::testkit::section_break;
using velmora::testkit::text_box_run;
using velmora::testkit::vml_text_box_run;

namespace {

// A two-column, one-row table whose two cells hold one paragraph apiece. The stories are flat, so
// a test that places this table in one expects two plain entries, a and then b, with no sign of
// the table around them.
std::string one_row_table(const std::string& a, const std::string& b) {
    return "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid><w:tr>" +
           cell_xml(paragraph_xml(a)) + cell_xml(paragraph_xml(b)) + "</w:tr></w:tbl>";
}
// A block-level content control with a tag and no title, around one paragraph. The tag goes into
// the attribute unescaped, so a caller must not pass quotes, ampersands or angle brackets in it.
std::string control(const std::string& tag, const std::string& text) {
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/></w:sdtPr><w:sdtContent>" +
           paragraph_xml(text) + "</w:sdtContent></w:sdt>";
}

// Gives one entry per paragraph and keeps the empty ones. A paragraph that does nothing but anchor
// a text box therefore shows up as "" and has to be written into the expected list.
std::vector<std::string> texts(const Story& story) {
    std::vector<std::string> out;
    for (const Paragraph& paragraph : story.paragraphs) {
        out.push_back(utf8(paragraph.text));
    }
    return out;
}

// Content controls come first as tag=text, then the legacy fields by name alone. The two kinds sit
// in separate lists of the story, so this result cannot show how they were mixed in the document.
std::vector<std::string> tags(const Story& story) {
    std::vector<std::string> out;
    for (const ContentControl& c : story.content_controls) {
        out.push_back(utf8(c.tag) + "=" + utf8(c.value.text));
    }
    for (const LegacyFormField& f : story.form_fields) {
        out.push_back(utf8(f.name));
    }
    return out;
}

using Texts = std::vector<std::string>;

TEST(HeadersFooters, ReferencedPartsOnceInSectionOrder) {
    // Section 1: the first-page header and the default header H1; the last section: H1 again,
    // an even footer and the default footer. H9 is a part no section names.
    const auto doc = open_ok(
        DocxBuilder()
            .header_footer("header", "rIdH1",
                           paragraph_xml("报告编号：R-1") + one_row_table("单位", "甲"))
            .header_footer("header", "rIdHF", paragraph_xml("首页页眉"))
            .header_footer("footer", "rIdF1", paragraph_xml("第 1 页"))
            .header_footer("footer", "rIdFE", paragraph_xml("偶数页页脚"))
            .header_footer("header", "rIdH9", paragraph_xml("无人引用"))
            .paragraph("正文一")
            .xml(section_break(header_reference("first", "rIdHF") +
                               header_reference("default", "rIdH1")))
            .paragraph("正文二")
            .last_section(header_reference("default", "rIdH1") + footer_reference("even", "rIdFE") +
                          footer_reference("default", "rIdF1")));
    ASSERT_TRUE(doc);
    // The first section gives its first-page header and then H1 with its table cells. The last
    // section names H1 again, which adds nothing, and then the even footer before the default one.
    // That is the order of the references, not the order in which the parts were added to the
    // builder, where the default footer precedes the even one. The H9 text is absent because no
    // section refers to it.
    EXPECT_EQ(texts(doc->headers_footers),
              (Texts{"首页页眉", "报告编号：R-1", "单位", "甲", "偶数页页脚", "第 1 页"}));
    // The empty entry is the paragraph that carries the section break. Header and footer text must
    // not leak into this list.
    EXPECT_EQ(paragraph_texts(*doc), (Texts{"正文一", "", "正文二"})) << "the body as before";
    EXPECT_TRUE(doc->text_boxes.paragraphs.empty());
}

// Four references fail in four ways: the target part does not exist, the part is cut off before
// its elements close, the relationship has the styles type instead of a header type, and the last
// id has no relationship at all.
TEST(HeadersFooters, BrokenOrMissingPartsArePassedOver) {
    const auto doc = open_ok(DocxBuilder()
                                 .relationship("rIdGone",
                                               "http://schemas.openxmlformats.org/officeDocument/"
                                               "2006/relationships/header",
                                               "header_gone.xml")
                                 .part("word/header_bad.xml", "<w:hdr><w:p>")
                                 .relationship("rIdBad",
                                               "http://schemas.openxmlformats.org/officeDocument/"
                                               "2006/relationships/header",
                                               "header_bad.xml")
                                 .header_footer("footer", "rIdF", paragraph_xml("页脚"))
                                 .relationship("rIdNotHeader",
                                               "http://schemas.openxmlformats.org/officeDocument/"
                                               "2006/relationships/styles",
                                               "document.xml")
                                 .paragraph("正文")
                                 .last_section(header_reference("default", "rIdGone") +
                                               header_reference("first", "rIdBad") +
                                               header_reference("even", "rIdNotHeader") +
                                               header_reference("default", "rIdNobody") +
                                               footer_reference("default", "rIdF")));
    // A bad header reference costs its own text and nothing more, so the document must still open.
    ASSERT_TRUE(doc);
    // The good footer is referenced after the four bad headers, so its text also shows that the
    // walk goes on past a failure.
    EXPECT_EQ(texts(doc->headers_footers), (Texts{"页脚"}));
    EXPECT_EQ(paragraph_texts(*doc), (Texts{"正文"}));
}

TEST(TextBoxes, EachOnceInDocumentOrderOutsideTheParagraphText) {
    // The outer box holds a text paragraph and then a paragraph whose sole content is the inner
    // box. In the flow this reads "外", "", "内": the anchoring paragraph is listed, empty, before
    // the text of the box it holds.
    const std::string nested =
        text_box_run(paragraph_xml("外") + "<w:p>" + text_box_run(paragraph_xml("内")) + "</w:p>");
    const auto doc = open_ok(
        DocxBuilder()
            .xml("<w:p><w:r><w:t>正文</w:t></w:r>" + text_box_run(paragraph_xml("框一")) + "</w:p>")
            .xml("<w:p>" + alternate_text_box_run(paragraph_xml("编号：A")) + "</w:p>")
            .xml("<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid><w:tr>" +
                 cell_xml("<w:p><w:r><w:t>格</w:t></w:r>" +
                          text_box_run(one_row_table("标签", "值")) + "</w:p>") +
                 "</w:tr></w:tbl>")
            .xml("<w:p>" + vml_text_box_run(paragraph_xml("旧式")) + nested + "</w:p>")
            .xml("<w:p><w:del w:id=\"1\">" + text_box_run(paragraph_xml("已删除")) +
                 "</w:del></w:p>"));
    ASSERT_TRUE(doc);
    // The order follows the anchors through the body: a plain paragraph, the alternate content, a
    // box inside a table cell with its own table flattened to two entries, the VML box, and then
    // the nested pair. The box inside the deleted run gives no entry.
    EXPECT_EQ(texts(doc->text_boxes),
              (Texts{"框一", "编号：A", "标签", "值", "旧式", "外", "", "内"}))
        << "the fallback of the alternate content is not read again";
    // The three empty texts belong to the paragraphs that anchor the alternate content, the VML
    // and nested boxes, and the deleted box. The paragraph in the table cell is not a body
    // paragraph and is not listed.
    EXPECT_EQ(paragraph_texts(*doc), (Texts{"正文", "", "", ""}))
        << "a box is not its paragraph's text";
    // The same separation holds in a cell: the box anchored there brings a table with two texts,
    // and neither joins the cell's text.
    EXPECT_EQ(utf8(doc->tables.at(0).cell(0, 0).text), "格");
}

TEST(TextBoxes, InAHeaderAreTheHeaders) {
    const auto doc =
        open_ok(DocxBuilder()
                    .header_footer("header", "rIdH",
                                   "<w:p>" + text_box_run(paragraph_xml("页眉框")) + "</w:p>")
                    .paragraph("正文")
                    .last_section(header_reference("default", "rIdH")));
    ASSERT_TRUE(doc);
    // The header's own paragraph has no text apart from the box, so it is listed as "" and the
    // box's paragraph follows it. The body's text box story stays empty.
    EXPECT_EQ(texts(doc->headers_footers), (Texts{"", "页眉框"}));
    EXPECT_TRUE(doc->text_boxes.paragraphs.empty());
}

TEST(Stories, FormFieldsOfEachPlaceApart) {
    const auto doc =
        open_ok(DocxBuilder()
                    .header_footer("header", "rIdH",
                                   control("编号", "R-1") + "<w:p>" +
                                       text_box_run(control("框", "X")) + "</w:p>")
                    .xml(control("正文", "B"))
                    .xml("<w:p>" + alternate_text_box_run(control("盒", "Y")) + "</w:p>")
                    .last_section(header_reference("default", "rIdH")));
    ASSERT_TRUE(doc);
    // The box in the header adds its control to the header's story, after the control that stands
    // before it there.
    EXPECT_EQ(tags(doc->headers_footers), (Texts{"编号=R-1", "框=X"}));
    EXPECT_EQ(tags(doc->text_boxes), (Texts{"盒=Y"})) << "found once, in the choice";
    // Four controls are written in this document, and the body list must hold one. The size is
    // asserted first because the next line indexes the list.
    ASSERT_EQ(doc->content_controls.size(), 1u) << "the body's own, as before";
    EXPECT_EQ(utf8(doc->content_controls[0].tag), "正文");
}

} // namespace
