// The form fields the reader keeps: named content controls in document order, legacy form
// fields, and hostile nesting that must neither crash nor run away.

#include "docx_test_util.h"

using namespace velmora::docx;
using namespace velmora::docx::test;
using velmora::testkit::DocxBuilder;
using velmora::testkit::paragraph_xml;

namespace {

std::string sdt(const std::string& properties, const std::string& content) {
    return "<w:sdt><w:sdtPr>" + properties + "</w:sdtPr><w:sdtContent>" + content +
           "</w:sdtContent></w:sdt>";
}
std::string tag(const std::string& v) {
    return "<w:tag w:val=\"" + v + "\"/>";
}
std::vector<std::string> tags(const Document& d) {
    std::vector<std::string> out;
    for (const ContentControl& c : d.content_controls) {
        out.push_back(utf8(c.tag) + "=" + utf8(c.value.text));
    }
    return out;
}

TEST(FormFields, NamedControlsInDocumentOrderOuterFirst) {
    const auto doc = open_ok(DocxBuilder().xml(
        sdt("", paragraph_xml("无名")) + sdt("<w:id w:val=\"7\"/>", paragraph_xml("无名")) +
        sdt(tag("a"), paragraph_xml("1") + sdt(tag("b"), paragraph_xml("2")) +
                          sdt("", sdt(tag("c"), paragraph_xml("3")))) +
        sdt("<w:alias w:val=\"标题\"/>", paragraph_xml("4"))));
    ASSERT_TRUE(doc);
    EXPECT_EQ(tags(*doc), (std::vector<std::string>{"a=1\n2\n3", "b=2", "c=3", "=4"}));
    EXPECT_EQ(utf8(doc->content_controls[3].title), "标题");
    // The body itself is read as before: paragraphs inside block controls are body paragraphs.
    EXPECT_EQ(paragraph_texts(*doc),
              (std::vector<std::string>{"无名", "无名", "1", "2", "3", "4"}));
}

TEST(FormFields, DocumentsWithoutFormsKeepNone) {
    const auto doc = open_ok(DocxBuilder()
                                 .paragraph("工程名称：一号楼")
                                 .xml("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                                      "<w:r><w:instrText> PAGE </w:instrText></w:r><w:r>"
                                      "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>")
                                 .table({{"a", "b"}}));
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->content_controls.empty());
    EXPECT_TRUE(doc->form_fields.empty());
}

TEST(FormFields, HostileNestingIsBounded) {
    std::string nested = paragraph_xml("底");
    for (int i = 0; i < 300; ++i) {
        nested = sdt(tag("n"), nested);
    }
    const auto deep = open_ok(DocxBuilder().xml(nested));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->content_controls.size(), 64u);

    // Field characters out of order, fields nested past any real use, and a field never ended.
    std::string fields = "<w:p><w:r><w:fldChar w:fldCharType=\"end\"/>"
                         "<w:fldChar w:fldCharType=\"separate\"/></w:r>";
    for (int i = 0; i < 200; ++i) {
        fields += "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"f" +
                  std::to_string(i) +
                  "\"/><w:textInput/></w:ffData></w:fldChar></w:r><w:r>"
                  "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>x</w:t></w:r>";
    }
    fields += "</w:p>" + paragraph_xml("after");
    const auto broken = open_ok(DocxBuilder().xml(fields));
    ASSERT_TRUE(broken);
    ASSERT_EQ(broken->form_fields.size(), 64u);
    // The last kept field's result runs on to the body's end, through the unkept fields' runs.
    EXPECT_EQ(utf8(broken->form_fields[63].value.text), std::string(137, 'x') + "\nafter");
    EXPECT_EQ(broken->paragraphs.size(), 2u);
}

} // namespace
