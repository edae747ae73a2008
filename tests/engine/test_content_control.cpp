// Form-field rules: a content control named by its tag or title, else a legacy form field named
// by its name; what each kind of control shows, at every level of the body.

#include <algorithm>

#include <QFile>

#include "engine_test_util.h"
#include "text_util.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;

namespace {

// A run for inline content. The preserve attribute keeps blanks at the ends of the text, without
// which the trimming cases would prove nothing.
std::string run(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + testkit::escape_xml(text) + "</w:t></w:r>";
}
// One element with a w:val attribute. The value is not escaped, so it must not contain quotes or
// markup.
std::string val(const char* element, const std::string& v) {
    return std::string("<") + element + " w:val=\"" + v + "\"/>";
}
std::string tag(const std::string& v) {
    return val("w:tag", v);
}
// The title of a control is stored in the alias element, which is why this helper and tag() write
// different names.
std::string title(const std::string& v) {
    return val("w:alias", v);
}
// The content has to fit the place of the control: paragraphs at block level, runs inside a
// paragraph, a row inside a table, or a cell inside a row. Properties may be empty, which gives a
// control with neither tag nor title.
std::string sdt(const std::string& properties, const std::string& content) {
    return "<w:sdt><w:sdtPr>" + properties + "</w:sdtPr><w:sdtContent>" + content +
           "</w:sdtContent></w:sdt>";
}
// The argument is the whole checked element, or nothing for a box without a state. The declared
// symbols are the crossed box 2612 and the empty box 2610, yet the cases expect ☑ for a checked
// one, so the result comes from the state and not from these symbols.
std::string w14_box(const std::string& checked) {
    return "<w14:checkbox>" + checked +
           "<w14:checkedState w14:val=\"2612\" w14:font=\"MS Gothic\"/>"
           "<w14:uncheckedState w14:val=\"2610\" w14:font=\"MS Gothic\"/></w14:checkbox>";
}
// A legacy form field as Word writes it: begin with its form data, the instruction, and for a
// text field the separator and the result runs before the end.
std::string field_begin(const std::string& name, const std::string& data, const char* instruction) {
    // The field is left open here. The caller has to add kEnd, after kSeparate and a result if
    // there is one, which lets a case spread one field over two paragraphs.
    return "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData>" + val("w:name", name) +
           "<w:enabled/>" + data +
           "</w:ffData></w:fldChar></w:r><w:r><w:instrText xml:space=\"preserve\"> " + instruction +
           " </w:instrText></w:r>";
}
// This constant and kEnd must stay above kCases. That table is built from them at start-up, and
// objects in one source file are initialised in the order of their definitions.
const std::string kSeparate = "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
const std::string kEnd = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
std::string legacy(const std::string& name, const std::string& data, const char* instruction,
                   const std::string& result = {}) {
    // Without a result the separator is left out as well. Check boxes and drop-downs are written
    // that way, since their state is in the form data.
    return field_begin(name, data, instruction) + (result.empty() ? "" : kSeparate + result) + kEnd;
}
// The shown text is wrapped in a run, so the result is never an empty string and the separator is
// written even when the text is empty.
std::string text_field(const std::string& name, const std::string& shown) {
    return legacy(name, "<w:textInput/>", "FORMTEXT", run(shown));
}
// The second argument holds the default and checked elements in question, or nothing for a box
// that states neither.
std::string check_field(const std::string& name, const std::string& box) {
    return legacy(name, "<w:checkBox><w:sizeAuto/>" + box + "</w:checkBox>", "FORMCHECKBOX");
}
// The three entries have the indexes 0, 1 and 2. The list argument goes in front of them and holds
// the result or default index, so a default of 2 selects "丙".
std::string drop_field(const std::string& name, const std::string& list) {
    return legacy(name,
                  "<w:ddList>" + list + val("w:listEntry", "甲") + val("w:listEntry", "乙") +
                      val("w:listEntry", "丙") + "</w:ddList>",
                  "FORMDROPDOWN");
}
// Wraps ready-made inline XML. The para() helper takes plain text instead and escapes it.
std::string p(const std::string& inner) {
    return "<w:p>" + inner + "</w:p>";
}
// Takes raw block content, so a call can be passed to another call to build a nested table.
std::string one_cell_table(const std::string& cell_inner) {
    return tbl(1, tr(testkit::cell_xml(cell_inner)));
}

// A body, the name to look up and the text to expect. An expected "" covers two outcomes that look
// the same to the caller: nothing has that name, or the field was found and shows nothing.
struct Case {
    const char* name;
    std::string body;
    const char* keyword;
    const char* expected;
};

// Trimming applies to the joined text and not to its paragraphs: "  一号楼 ", "" and "二期" with an
// ideographic space give "一号楼 \n\n二期", where the blank before the first line feed survives. A
// control is taken in document order by tag or title alike, and it wins over a legacy field even
// if that comes earlier. For a drop-down the result index is tried first, then the default, then
// the first entry, so a result of 7 among three entries falls back to default 2.
const Case kCases[] = {
    {"block_control_by_tag_joins_its_paragraphs",
     para("前") + sdt(tag("工程名称"), para("  一号楼 ") + para("") + para("二期\u3000")),
     "工程名称", "一号楼 \n\n二期"},
    {"block_control_by_title", sdt(title("施工单位") + tag("org"), para("某公司")), "施工单位",
     "某公司"},
    {"inline_control_is_trimmed",
     p(run("工程名称：") + sdt(tag("name"), run(" 一号") + run("楼\t")) + run("（盖章）")), "name",
     "一号楼"},
    {"inline_control_in_a_hyperlink",
     p("<w:hyperlink>" + sdt(tag("link"), run("甲")) + "</w:hyperlink>"), "link", "甲"},
    {"row_control_joins_its_cells",
     tbl(2, sdt(tag("row"), tr(tc("甲") + testkit::cell_xml(para("乙") + para("丙"))))), "row",
     "甲\n乙\n丙"},
    {"cell_control", tbl(2, tr(tc("标签") + sdt(tag("cell"), tc("值")))), "cell", "值"},
    {"block_control_inside_a_cell", one_cell_table(para("标签") + sdt(tag("in-cell"), para("值"))),
     "in-cell", "值"},
    {"control_in_a_nested_table_only",
     one_cell_table(para("外") + one_cell_table(sdt(tag("deep"), para("内")))), "deep", "内"},
    {"checked_box",
     p(sdt(tag("ok"), run("☒")) +
       sdt(tag("box") + w14_box("<w14:checked w14:val=\"1\"/>"), run("☒"))),
     "box", "☑"},
    {"unchecked_box", p(sdt(tag("box") + w14_box("<w14:checked w14:val=\"0\"/>"), run("☐"))), "box",
     "☐"},
    {"box_without_state_is_unchecked", p(sdt(tag("box") + w14_box(""), run("x"))), "box", "☐"},
    {"drop_down_shows_its_text",
     sdt(tag("dd") +
             "<w:dropDownList><w:listItem w:displayText=\"合格\" w:value=\"1\"/></w:dropDownList>",
         para("合格")),
     "dd", "合格"},
    {"date_shows_its_text",
     p(sdt(tag("date") + "<w:date w:fullDate=\"2024-05-01T00:00:00Z\"><w:dateFormat "
                         "w:val=\"yyyy年M月d日\"/></w:date>",
           run("2024年5月1日"))),
     "date", "2024年5月1日"},
    {"placeholder_gives_the_empty_text",
     sdt(tag("todo") + "<w:showingPlcHdr/>", para("单击或点击此处输入文字。")), "todo", ""},
    {"placeholder_switched_off_shows_its_text",
     sdt(tag("done") + "<w:showingPlcHdr w:val=\"0\"/>", para("已填")), "done", "已填"},
    {"outer_control_comes_before_the_nested_one",
     sdt(tag("same"), para("外") + sdt(tag("same"), para("内"))), "same", "外\n内"},
    {"nested_control_by_its_own_tag",
     sdt(tag("outer"), p(run("外") + sdt(tag("inner"), run("内")))), "inner", "内"},
    {"title_of_an_earlier_control_beats_a_later_tag",
     sdt(tag("x") + title("名称"), para("先")) + sdt(tag("名称"), para("后")), "名称", "先"},
    {"match_is_exact", sdt(tag("工程名称"), para("甲")), "工程名称：", ""},
    {"match_is_case_sensitive", sdt(tag("Name"), para("甲")), "name", ""},
    {"legacy_text_field", p(run("姓名：") + text_field("Text1", " 张三 ") + run("。")), "Text1",
     "张三"},
    {"legacy_empty_text_field", p(text_field("Text1", "\u2002\u2002\u2002\u2002\u2002")), "Text1",
     ""},
    {"legacy_text_field_over_two_paragraphs",
     p(field_begin("Text1", "<w:textInput/>", "FORMTEXT") + kSeparate + run("甲")) +
         p(run("乙") + kEnd + run("后")),
     "Text1", "甲\n乙"},
    {"legacy_text_field_with_a_nested_field",
     p(field_begin("Text1", "<w:textInput/>", "FORMTEXT") + kSeparate + run("第") +
       "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText>"
       "</w:r>" +
       kSeparate + run("3") + kEnd + run("页") + kEnd + run("后")),
     "Text1", "第3页"},
    {"legacy_box_by_default", p(check_field("Check1", val("w:default", "1"))), "Check1", "☑"},
    {"legacy_box_checked_beats_default",
     p(check_field("Check1", val("w:default", "1") + val("w:checked", "0"))), "Check1", "☐"},
    {"legacy_box_checked_without_value",
     p(check_field("Check1", val("w:default", "0") + "<w:checked/>")), "Check1", "☑"},
    {"legacy_box_without_state", p(check_field("Check1", "")), "Check1", "☐"},
    {"legacy_drop_down_result",
     p(drop_field("Drop1", val("w:result", "1") + val("w:default", "2"))), "Drop1", "乙"},
    {"legacy_drop_down_default", p(drop_field("Drop1", val("w:default", "2"))), "Drop1", "丙"},
    {"legacy_drop_down_result_out_of_range",
     p(drop_field("Drop1", val("w:result", "7") + val("w:default", "2"))), "Drop1", "丙"},
    {"legacy_drop_down_first", p(drop_field("Drop1", "")), "Drop1", "甲"},
    {"legacy_drop_down_without_entries", p(legacy("Drop1", "<w:ddList/>", "FORMDROPDOWN")), "Drop1",
     ""},
    {"legacy_field_in_a_nested_table",
     one_cell_table(one_cell_table(p(check_field("deep", "<w:checked/>")))), "deep", "☑"},
    {"control_beats_an_earlier_legacy_field",
     p(text_field("姓名", "旧")) + sdt(tag("姓名"), para("新")), "姓名", "新"},
    {"legacy_field_inside_a_control", sdt(tag("wrapper"), p(text_field("inner", "值"))), "inner",
     "值"},
    {"text_box_is_not_searched",
     p(run("正文") +
       "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp xmlns:wps=\""
       "http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:txbx>"
       "<w:txbxContent>" +
       sdt(tag("boxed"), para("框内")) + p(text_field("boxed", "框内")) +
       "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
       "</w:drawing></w:r>") +
         sdt(tag("other"), para("x")),
     "boxed", ""},
    {"deleted_control_is_not_searched",
     p("<w:del w:id=\"1\">" + sdt(tag("gone"), "<w:r><w:delText>旧</w:delText></w:r>") +
       "</w:del>"),
     "gone", ""},
    {"no_match", sdt(tag("a"), para("甲")) + p(text_field("b", "乙")), "c", ""},
    {"empty_keyword_matches_nothing",
     sdt(tag(""), para("无名")) + sdt("", para("无属性")) + p(text_field("", "无名")), "", ""},
};

TEST(ContentControl, EachKindAtEachLevel) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const WordDocument doc = load(DocxBuilder().xml(c.body));
        ExtractRule rule;
        rule.type = RuleType::CONTENT_CONTROL;
        rule.keyword = QString::fromUtf8(c.keyword);
        const ExtractContent content = extract_by_rule(doc, rule);
        // The content must be a text even when no field matches. The next line dereferences it, so
        // the check has to be an assertion.
        ASSERT_TRUE(as_text(content));
        EXPECT_EQ(as_text(content)->toStdString(), c.expected);
    }
}

// The document binds x and y to the namespaces usually written as w and w14. Elements must be
// recognised by namespace, because a reader that compared prefixes would find no control here.
TEST(ContentControl, NamespacesBoundToOtherPrefixes) {
    const WordDocument doc = load(DocxBuilder().document_xml(
        "<x:document xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:y=\"http://schemas.microsoft.com/office/word/2010/wordml\"><x:body>"
        "<x:sdt><x:sdtPr><x:tag x:val=\"box\"/><y:checkbox><y:checked y:val=\"1\"/>"
        "</y:checkbox></x:sdtPr><x:sdtContent><x:p/></x:sdtContent></x:sdt>"
        "<x:sdt><x:sdtPr><x:alias x:val=\"名称\"/></x:sdtPr><x:sdtContent><x:p><x:r>"
        "<x:t>甲</x:t></x:r></x:p></x:sdtContent></x:sdt></x:body></x:document>"));
    // The content of this control is an empty paragraph, so the ☑ can only come from the checked
    // state in its properties.
    EXPECT_EQ(extraction::_extract_content_control(doc, QStringLiteral("box")), QStringLiteral("☑"));
    EXPECT_EQ(extraction::_extract_content_control(doc, QStringLiteral("名称")), QStringLiteral("甲"));
}

TEST(ContentControl, ResultCarriesTheLabelAndAPlainText) {
    const WordDocument doc = load(DocxBuilder().xml(sdt(tag("工程名称"), para("一号楼"))));
    ExtractRule rule;
    rule.name = QStringLiteral("工程");
    rule.type = RuleType::CONTENT_CONTROL;
    rule.keyword = QStringLiteral("工程名称");
    // Packs the extracted content with the document's path, its name and the rule, in the same two
    // steps that a caller outside the tests would need.
    const ExtractResult result =
        make_result(doc.path(), doc.file_name(), rule, extract_by_rule(doc, rule));
    EXPECT_EQ(result.rule_label(), QStringLiteral("内容控件"));
    EXPECT_EQ(display_text(result.content), QStringLiteral("一号楼"));
    // A document without fields gives an empty text and not some other kind of content. Qt treats
    // a null and an empty QString as equal, so the comparison holds for both.
    EXPECT_EQ(extract_by_rule(empty_document(), rule), ExtractContent(QString()));
}

// The real forms of the corpus: every document with controls or form fields loads, every name
// it holds evaluates to a text, and a few values a person reads off the page.
TEST(ContentControl, CorpusForms) {
    const QString dir = QStringLiteral(VELMORA_CORPUS_DIR);
    QFile manifest(dir + QStringLiteral("/MANIFEST.tsv"));
    // The corpus is optional. Without its manifest the test is skipped and not failed, so a
    // checkout that lacks the files still passes.
    if (!manifest.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "no corpus at " << dir.toStdString();
    }
    manifest.readLine(); // header
    DocumentSet set;
    int forms = 0;
    while (!manifest.atEnd()) {
        const QStringList f = QString::fromUtf8(manifest.readLine()).split(QLatin1Char('\t'));
        // The fifteenth column lists the features of a file. The size check comes first because a
        // blank or short line has no such column. The line still ends in its line feed, which does
        // no harm to a search with contains().
        if (f.size() > 14 && (f[14].contains(QStringLiteral("sdt")) ||
                              f[14].contains(QStringLiteral("form_fields")))) {
            const AddOutcome added = set.add({FilePath::from_text(dir + QLatin1Char('/') + f[0])});
            // The set must take in exactly one document per selected row. A file that fails to
            // load is reported by name and the loop goes on to the next.
            EXPECT_EQ(added.added, 1) << f[0].toStdString();
            ++forms;
        }
    }
    // Guards against a run that checks nothing, for instance after a change to the manifest's
    // columns that makes the filter above match no row.
    ASSERT_GT(forms, 20);

    ExtractRule rule;
    rule.type = RuleType::CONTENT_CONTROL;
    int named = 0;
    for (const WordDocument& doc : set.documents()) {
        SCOPED_TRACE(doc.file_name().toStdString());
        std::vector<std::u16string> names;
        for (const docx::ContentControl& c : doc.content().content_controls) {
            // The tag is preferred and the title stands in for a missing one. If both are empty
            // the keyword is empty too, which matches nothing but must still give a text.
            names.push_back(c.tag.empty() ? c.title : c.tag);
        }
        for (const docx::LegacyFormField& field : doc.content().form_fields) {
            names.push_back(field.name);
        }
        for (const std::u16string& name : names) {
            rule.keyword = text::to_qstring(name);
            // Checks the kind of content and not its value, because names may repeat within a
            // document and many fields are empty.
            EXPECT_TRUE(as_text(extract_by_rule(doc, rule)));
            ++named;
        }
    }
    // Like the count of forms, this makes sure that the loop had real names to evaluate.
    EXPECT_GT(named, 100);

    // Values read off the page, one lookup per row. The empty ones matter as much as the others: a
    // placeholder, a field of blanks and a control inside a text box must all show nothing.
    const struct {
        const char* file;
        const char* keyword;
        const char* shown;
    } kRead[] = {
        {"d2p__check_drop_my.docx", "Shay's Drop", ""}, // its first one shows its placeholder
        {"d2p__check_drop_my.docx", "Check1", "☑"},
        {"d2p__check_drop_my.docx", "Dropdown2", "Piihan B"},
        {"d2p__checked_drop1.docx", "Dropdown2", "PIlihan A"},
        {"d2p__unchecked_drop0.docx", "Check1", "☐"},
        {"docx4j__LegacyForms.docx", "Text1", ""}, // five en spaces
        {"docx4j__LegacyForms.docx", "Dropdown1", ""},
        {"poi__checkboxes.docx", "Check2", "☑"},
        {"poi__checkboxes.docx", "Check3", "☐"},
        {"oxsdk__Complex01.docx", "CheckBoxContentControl", "☐"},
        {"poi__60316.docx", "Your Name", ""}, // only in a text box
        {"docx4j__invoice2013.docx", "/invoice[1]/customer[1]/company[1]", "Contozo Inc"},
        {"docx4j__invoice_Saxon_XPath2.docx", "Repeat", "apples\n$20"}, // around a row
        {"pandoc__sdt_elements.docx", "Content Type", "Body copy"},
    };
    for (const auto& r : kRead) {
        SCOPED_TRACE(std::string(r.file) + " " + r.keyword);
        // The iterator is compared with end() from a later call, so documents() has to give the
        // same container each time and the set must not change in between.
        const auto doc = std::find_if(set.documents().begin(), set.documents().end(), [&](auto& d) {
            return d.file_name() == QString::fromUtf8(r.file);
        });
        // A renamed or absent file stops the test here, before the iterator is dereferenced.
        ASSERT_NE(doc, set.documents().end());
        // The rule keeps the type it was given before the first loop, and only its keyword changes
        // from row to row.
        rule.keyword = QString::fromUtf8(r.keyword);
        EXPECT_EQ(extract_by_rule(*doc, rule), ExtractContent(QString::fromUtf8(r.shown)));
    }
}

} // namespace
