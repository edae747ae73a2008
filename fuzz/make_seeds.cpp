// Writes the seed inputs of every fuzz target, built from short XML snippets with the testkit,
// so that no binary seed needs to be kept in the repository.
//
//   make_fuzz_seeds OUTDIR      -> OUTDIR/fuzz_open_docx, fuzz_rules_file, fuzz_display_text

#include <cstdio>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include "docx_builder.h"
#include "part_list.h"
#include "relationship_types.h"
#include "rules_file.h"

using namespace velmora;
using testkit::cell_xml;
using testkit::DocxBuilder;

namespace {

const char* const kImage = opc::kImageRelationship;
const char* const kHyperlink = opc::kHyperlinkRelationship;

// Replaces the file at `path` and returns false when it cannot be opened or takes fewer bytes than
// given. It creates no folder, so main makes the folders first.
bool write(const QString& path, const std::string& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// `inner` is markup and goes in as it is, so runs, fields and other elements can be joined with +
// before they are wrapped.
std::string p(const std::string& inner) {
    return "<w:p>" + inner + "</w:p>";
}
// The text is not escaped, so it must already be valid XML content. xml:space="preserve" marks
// leading and trailing spaces as part of the text.
std::string r(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
// One cell holding one paragraph with one run, which is there even when `text` is empty. `pr`
// carries cell properties such as gridSpan or vMerge.
std::string tc(const std::string& text, const std::string& pr = {}) {
    return cell_xml(p(r(text)), pr);
}

// Documents that between them use every construct the reader knows.
std::vector<std::pair<std::string, DocxBuilder>> documents() {
    std::vector<std::pair<std::string, DocxBuilder>> out;
    // Puts text directly in a paragraph and inside each kind of inline wrapper: link, insertion,
    // deletion, smart tag, field, content control and moves. The link's r:id has to match the
    // relationship added at the end.
    out.emplace_back("runs",
                     DocxBuilder()
                         .xml(p(r("工程名称：") + "<w:r><w:tab/><w:t>一号楼</w:t><w:br/></w:r>" +
                                "<w:hyperlink r:id=\"rIdLink\">" + r("链接") + "</w:hyperlink>" +
                                "<w:ins>" + r("新增") +
                                "</w:ins><w:del><w:r><w:delText>删除"
                                "</w:delText></w:r></w:del><w:smartTag>" +
                                r("标记") + "</w:smartTag><w:fldSimple w:instr=\"PAGE\">" + r("1") +
                                "</w:fldSimple><w:sdt><w:sdtContent>" + r("控件") +
                                "</w:sdtContent></w:sdt><w:r><w:noBreakHyphen/><w:softHyphen/>"
                                "<w:cr/><w:ptab/></w:r><w:moveFrom>" +
                                r("移走") + "</w:moveFrom><w:moveTo>" + r("移来") + "</w:moveTo>"))
                         .relationship("rIdLink", kHyperlink, "https://example.com/", true));
    // A plain table, then one on a three-column grid whose rows fill it in different ways. The
    // first skips one column and spans two (1 + 2 = 3); the next two share a vertically merged
    // first cell, and the 4 sits in a content control. A whole row is wrapped in a control too,
    // and the last row has one cell, holding a nested table, with two columns left after it.
    out.emplace_back(
        "tables",
        DocxBuilder()
            .table({{"建设单位", "城东建设"}, {"施工单位", "第一建筑"}})
            .xml("<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>"
                 "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" +
                 tc("跨", "<w:gridSpan w:val=\"2\"/>") + "</w:tr><w:tr>" +
                 tc("上", "<w:vMerge w:val=\"restart\"/>") + tc("1") + tc("2") + "</w:tr><w:tr>" +
                 tc("", "<w:vMerge/>") + tc("3") + "<w:sdt><w:sdtContent>" + tc("4") +
                 "</w:sdtContent></w:sdt></w:tr><w:sdt><w:sdtContent><w:tr>" + tc("行") +
                 "</w:tr></w:sdtContent></w:sdt><w:tr><w:trPr><w:gridAfter w:val=\"2\"/>"
                 "</w:trPr>" +
                 cell_xml(p(r("外")) + "<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid><w:tr>" +
                          tc("内") + "</w:tr></w:tbl>") +
                 "</w:tr></w:tbl>"));
    // rId1 is shown in a paragraph, rId2 in a cell beside a drawing that has no blip. The other
    // three relationships are the awkward targets: an external address, a path that climbs out of
    // the package, and a part that is not added here. The JPEG is only four letters, so its
    // content type and name are all that mark it as a picture.
    out.emplace_back(
        "pictures",
        DocxBuilder()
            .xml(p(testkit::picture_run("rId1")))
            .table({{"照片"}})
            .xml("<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid><w:tr>" +
                 cell_xml(p(testkit::picture_run("rId2") + testkit::drawing_run_without_blip())) +
                 "</w:tr></w:tbl>")
            .image("rId1", testkit::png_bytes(), "media/image1.png")
            .image("rId2", "JPEG", "media/image2.jpeg", "image/jpeg")
            .relationship("rId3", kImage, "https://example.com/x.png", true)
            .relationship("rId4", kImage, "../../outside.png")
            .relationship("rId5", kImage, "media/missing.png"));
    // Paragraphs that are not direct children of the body: one in a block content control, one in
    // customXml, and one in a text box within an mc:Choice that has no fallback beside it.
    out.emplace_back("blocks",
                     DocxBuilder().xml("<w:sdt><w:sdtPr><w:tag w:val=\"t\"/></w:sdtPr>"
                                       "<w:sdtContent>" +
                                       p(r("块控件")) + "</w:sdtContent></w:sdt><w:customXml>" +
                                       p(r("自定义")) + "</w:customXml>" +
                                       p("<mc:AlternateContent><mc:Choice><w:r>"
                                         "<w:drawing><w:txbxContent>" +
                                         p(r("文本框")) +
                                         "</w:txbxContent></w:drawing></w:r>"
                                         "</mc:Choice></mc:AlternateContent>")));
    // The usual prefix is not used: the first paragraph has the transitional namespace under ns0,
    // the second the strict one as its default namespace. Elements have to be matched by
    // namespace, since matching on the text "w:p" would find neither.
    out.emplace_back(
        "prefixes",
        DocxBuilder()
            .root_namespaces("xmlns:ns0=\"http://schemas.openxmlformats.org/wordprocessingml/"
                             "2006/main\" xmlns=\"http://purl.oclc.org/ooxml/wordprocessingml/"
                             "main\"")
            .document_xml("<ns0:document xmlns:ns0=\"http://schemas.openxmlformats.org/"
                          "wordprocessingml/2006/main\"><ns0:body><ns0:p><ns0:r><ns0:t>前缀"
                          "</ns0:t></ns0:r></ns0:p><p xmlns=\"http://purl.oclc.org/ooxml/"
                          "wordprocessingml/main\"><r><t>严格</t></r></p></ns0:body>"
                          "</ns0:document>"));
    // Text outside the body's main flow: a header with a table, a footer with a text box, and body
    // text boxes in both the alternate-content and the VML form. rIdH is referenced twice, as the
    // first-page header of one section and the default header of the last.
    out.emplace_back("stories",
                     DocxBuilder()
                         .header_footer("header", "rIdH",
                                        p(r("页眉：编号")) + "<w:tbl><w:tr>" + tc("单位") +
                                            tc("甲") + "</w:tr></w:tbl>")
                         .header_footer("footer", "rIdF", p(testkit::text_box_run(p(r("页脚框")))))
                         .xml(testkit::section_break(testkit::header_reference("first", "rIdH")))
                         .xml(p(r("正文") + testkit::alternate_text_box_run(p(r("框：值")))))
                         .xml(p(testkit::vml_text_box_run(p(r("旧框")))))
                         .last_section(testkit::header_reference("default", "rIdH") +
                                       testkit::footer_reference("default", "rIdF")));
    out.emplace_back("other_main_part",
                     DocxBuilder().main_part_name("word/document2.xml").paragraph("二号"));
    return out;
}

// One rule for each type value from 0 to CONTENT_CONTROL, with optional fields set by remainders
// so that they occur in different combinations. For t = 3, keyword2, table_indices and column 3
// are set, row is -3 and image_index is absent; for t = 4, only image_index is set of these, and
// row is -4.
QList<ExtractRule> sample_rules() {
    QList<ExtractRule> rules;
    for (int t = 0; t <= static_cast<int>(RuleType::CONTENT_CONTROL); ++t) {
        ExtractRule rule;
        // The quotes, backslash and tab all need escaping in JSON.
        rule.name = QStringLiteral("规则%1 \"'\\\t").arg(t);
        rule.type = static_cast<RuleType>(t);
        rule.keyword = QStringLiteral("工程名称");
        rule.keyword2 = t % 2 ? QStringLiteral("结束") : QString();
        rule.table_index = t;
        if (t % 3 == 0) {
            // The list holds a negative number and the largest 32-bit int, the edge of what the
            // field can carry.
            rule.table_indices = QList<int>{1, -2, 2147483647};
        }
        rule.row = -t;
        if (t % 2) {
            rule.column = t;
        }
        if (t % 4 == 0) {
            // A present 0 must stay distinct from an absent index.
            rule.image_index = 0;
        }
        rule.search_in = static_cast<SearchIn>(t % 4);
        rules << rule;
    }
    // A lone high surrogate, a NUL and a line separator: the first has no valid UTF-8 form, and
    // the second would cut the name short wherever it was handled as a C string.
    rules.last().name = QString(QChar(0xD800)) + QStringLiteral("\u0000\u2028");
    return rules;
}

// Low byte first, the order in which the display text target joins its bytes again: U+5DE5 becomes
// E5 5D, and the separator U+FFFE becomes FE FF.
std::string utf16_bytes(const std::u16string& s) {
    std::string out;
    for (const char16_t c : s) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // The exit status is 2 for a wrong call, 1 when some seed could not be written, and 0 when all
    // were.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUTDIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString docx = root + QStringLiteral("/fuzz_open_docx");
    const QString rules = root + QStringLiteral("/fuzz_rules_file");
    const QString display = root + QStringLiteral("/fuzz_display_text");
    for (const QString& dir : {docx, rules, display}) {
        // Folders that exist already are fine. One that cannot be made shows up below, when write
        // fails to open files in it.
        QDir().mkpath(dir);
    }
    bool ok = true;
    for (const auto& [name, builder] : documents()) {
        const QString base = docx + QLatin1Char('/') + QString::fromStdString(name);
        // &= still evaluates its right side after a failure, so the remaining seeds are written
        // and the failure is reported once at the end.
        ok &= write(base + QStringLiteral(".docx"), builder.build());
        // The same entries as a part list, whose XML is not compressed, so that mutations can
        // change it directly.
        ok &= write(base + QStringLiteral(".txt"), fuzz::part_list_from_entries(builder.entries()));
    }
    // The first byte chooses the rules target's mode: even reads a rules file, odd makes rules.
    const auto reading = [](const std::string& json) { return std::string(1, '\0') + json; };
    ok &= write(rules + QStringLiteral("/all_fields.json"),
                reading(write_rules(sample_rules()).toStdString()));
    ok &= write(rules + QStringLiteral("/empty.json"), reading("{\"version\": 1, \"rules\": []}"));
    // A rule with no fields at all, then one with an explicit null, a list of tables, and a name
    // made of an escaped surrogate pair and an escaped NUL.
    ok &= write(rules + QStringLiteral("/defaults.json"),
                reading("{\"version\":1,\"rules\":[{},{\"column\":null,\"type\":\"TABLE\","
                        "\"table_indices\":[3,4],\"name\":\"\\ud83d\\ude00\\u0000\"}]}"));
    // The first byte is odd, so the 64 bytes after it are consumed as field values for made rules.
    ok &= write(rules + QStringLiteral("/made.bin"), "\x01" + std::string(64, '\x07'));
    // Row items in UTF-16, separated by U+FFFE.
    const std::u16string rows[] = {u"工程名称\xFFFE一号楼", u"it's\xFFFEsay \"hi\" it's",
                                   u"a\tb\nc\r\x01\x7f\\", u"\u00a0\u3000\u200b\uff1a\xFFFE",
                                   u"\xD83D\xDE00\xD800\xFFFE\xDC00"};
    // The fourth row ends with the separator, so it reads as two items, the second empty. The
    // fifth holds a valid surrogate pair followed by a lone high half, then a lone low half as an
    // item of its own.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        ok &= write(display + QStringLiteral("/row%1.bin").arg(i), utf16_bytes(rows[i]));
    }
    if (!ok) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
