// Body paragraphs and their texts: which elements give text and which paragraphs are body.

#include "docx_test_util.h"

using namespace velmora::docx;
using namespace velmora::docx::test;
using velmora::testkit::DocxBuilder;

namespace {

struct TextCase {
    const char* name;
    const char* body;
    std::vector<std::string> paragraphs;
};

const TextCase kTextCases[] = {
    {"runs_concatenate",
     "<w:p><w:r><w:t>工程</w:t></w:r><w:r><w:t>名称</w:t></w:r></w:p>",
     {"工程名称"}},
    {"tab_break_hyphens",
     "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/><w:noBreakHyphen/>"
     "<w:softHyphen/><w:ptab w:alignment=\"left\" w:relativeTo=\"margin\" w:leader=\"none\"/>"
     "</w:r></w:p>",
     {"a\tb\nc\n-\t"}},
    {"tab_stops_in_properties_are_not_text",
     "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
     "<w:r><w:rPr><w:b/></w:rPr><w:t>x</w:t></w:r></w:p>",
     {"x"}},
    {"wrappers_hold_runs",
     "<w:p><w:hyperlink r:id=\"rId9\"><w:r><w:t>1</w:t></w:r></w:hyperlink>"
     "<w:ins w:id=\"1\"><w:r><w:t>2</w:t></w:r></w:ins><w:moveTo w:id=\"2\"><w:r><w:t>3</w:t>"
     "</w:r></w:moveTo><w:smartTag><w:customXml><w:r><w:t>4</w:t></w:r></w:customXml>"
     "</w:smartTag><w:fldSimple w:instr=\"PAGE\"><w:r><w:t>5</w:t></w:r></w:fldSimple>"
     "<w:sdt><w:sdtPr/><w:sdtContent><w:hyperlink><w:r><w:t>6</w:t></w:r></w:hyperlink>"
     "</w:sdtContent></w:sdt></w:p>",
     {"123456"}},
    {"deleted_text_is_not_text",
     "<w:p><w:r><w:t>keep</w:t></w:r><w:del w:id=\"1\"><w:r><w:delText>gone</w:delText></w:r>"
     "</w:del><w:moveFrom w:id=\"2\"><w:r><w:t>moved</w:t></w:r></w:moveFrom>"
     "<w:r><w:delText>also gone</w:delText></w:r></w:p>",
     {"keep"}},
    {"field_code_is_not_text_but_its_result_is",
     "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> DATE </w:instrText>"
     "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>2024-05-01</w:t></w:r>"
     "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
     {"2024-05-01"}},
    {"text_box_text_is_not_paragraph_text",
     "<w:p><w:r><w:t>A</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">"
     "<w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp xmlns:wps=\"http://schemas."
     "microsoft.com/office/word/2010/wordprocessingShape\"><wps:txbx><w:txbxContent><w:p><w:r>"
     "<w:t>inside</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData>"
     "</a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>"
     "<w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent></v:textbox>"
     "</v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r><w:r><w:t>B</w:t></w:r></w:p>",
     {"AB"}},
    {"white_space_kept",
     "<w:p><w:r><w:t xml:space=\"preserve\"> </w:t></w:r></w:p><w:p><w:r><w:t xml:space="
     "\"preserve\">  a  </w:t></w:r></w:p>",
     {" ", "  a  "}},
    {"escapes_and_supplementary_characters",
     "<w:p><w:r><w:t>&amp;&lt;&#x4E00;&#x20000;</w:t></w:r></w:p>",
     {"&<一\xF0\xA0\x80\x80"}},
    {"empty_paragraphs_count", "<w:p/><w:p><w:pPr/></w:p><w:p><w:r/></w:p>", {"", "", ""}},
    {"body_content_controls_and_custom_xml",
     "<w:p><w:r><w:t>1</w:t></w:r></w:p><w:sdt><w:sdtPr/><w:sdtContent><w:p><w:r><w:t>2</w:t>"
     "</w:r></w:p><w:customXml><w:p><w:r><w:t>3</w:t></w:r></w:p></w:customXml></w:sdtContent>"
     "</w:sdt><w:customXml w:element=\"x\"><w:p><w:r><w:t>4</w:t></w:r></w:p></w:customXml>",
     {"1", "2", "3", "4"}},
    {"paragraphs_in_tables_are_not_body_paragraphs",
     "<w:p><w:r><w:t>before</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol/></w:tblGrid><w:tr>"
     "<w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
     "<w:p><w:r><w:t>after</w:t></w:r></w:p>",
     {"before", "after"}},
};

TEST(ParagraphText, Cases) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        auto doc = open_ok(DocxBuilder().xml(c.body));
        ASSERT_TRUE(doc);
        EXPECT_EQ(paragraph_texts(*doc), c.paragraphs);
    }
}

TEST(ParagraphText, MalformedUtf8BecomesReplacementCharacter) {
    auto doc = open_ok(DocxBuilder().xml("<w:p><w:r><w:t>a\xFF\xC3(b</w:t></w:r></w:p>"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->paragraphs.at(0).text, u"a\uFFFD\uFFFD(b");
}

// Namespaces are matched by URI: other prefixes, a default namespace and Strict URIs read alike.
struct NamespaceCase {
    const char* name;
    std::string document;
};

std::string wrap(const std::string& root_open, const std::string& body, const std::string& close) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + root_open + body + close;
}

TEST(Namespaces, MatchedByUriNotPrefix) {
    const std::string w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    const std::string strict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
    const NamespaceCase cases[] = {
        {"other_prefix", wrap("<ns0:document xmlns:ns0=\"" + w + "\"><ns0:body>",
                              "<ns0:p><ns0:r><ns0:t>甲</ns0:t><ns0:tab/></ns0:r></ns0:p>",
                              "</ns0:body></ns0:document>")},
        {"default_namespace", wrap("<document xmlns=\"" + w + "\"><body>",
                                   "<p><r><t>甲</t><tab/></r></p>", "</body></document>")},
        {"strict", wrap("<w:document xmlns:w=\"" + strict + "\"><w:body>",
                        "<w:p><w:r><w:t>甲</w:t><w:tab/></w:r></w:p>", "</w:body></w:document>")},
        {"prefix_rebound_inside",
         wrap("<w:document xmlns:w=\"" + w + "\"><w:body>",
              "<x:p xmlns:x=\"" + w +
                  "\"><x:r><x:t>甲</x:t><w:tab/></x:r></x:p>"
                  "<w:p xmlns:w=\"urn:other\"><w:r><w:t>not word</w:t></w:r></w:p>",
              "</w:body></w:document>")},
    };
    for (const NamespaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = open_ok(DocxBuilder().document_xml(c.document));
        ASSERT_TRUE(doc);
        EXPECT_EQ(paragraph_texts(*doc), std::vector<std::string>{"甲\t"});
    }
}

TEST(Namespaces, ForeignElementNamedLikeWordIsIgnored) {
    // "w" bound to another namespace, Word's namespace under "q": only q: elements are Word's.
    const std::string doc_xml =
        wrap("<q:document xmlns:q=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
             "xmlns:w=\"urn:not-word\"><q:body>",
             "<w:p><w:r><w:t>foreign</w:t></w:r></w:p><q:p><q:r><q:t>word</q:t></q:r></q:p>",
             "</q:body></q:document>");
    auto doc = open_ok(DocxBuilder().document_xml(doc_xml));
    ASSERT_TRUE(doc);
    EXPECT_EQ(paragraph_texts(*doc), std::vector<std::string>{"word"});
}

} // namespace
