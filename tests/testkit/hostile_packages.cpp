/*
 * Builds named .docx packages in memory that strain or mislead a reader: parts that inflate
 * enormously, very deep or very large markup, and odd part names and relationship targets.
 * hostile_package finds the name in kNames and calls the function at the same index in kBuilders,
 * so a package is built only when asked for, and afresh on each call. Most builders start from the
 * entries of DocxBuilder, change or add to them and pack them with raw_zip; those that replace
 * only the main XML go through package_around.
 */
#include "hostile_packages.h"

#include <iterator>

#include "docx_builder.h"
#include "relationship_types.h"

namespace velmora::testkit {
namespace {

using opc::kHyperlinkRelationship;
using opc::kImageRelationship;
const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// The body goes in unescaped, so callers pass finished, balanced markup. No XML declaration is
// written, which lets billion_laughs put its own prolog in front.
std::string word_document(const std::string& body) {
    return std::string("<w:document ") + kWordNamespaces + "><w:body>" + body +
           "</w:body></w:document>";
}

// Reserving the full size first avoids regrowing a string that reaches tens of MiB in
// huge_paragraph and dense_elements.
std::string repeated(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// The entries of an ordinary package whose main part is `document_xml`.
std::vector<ZipEntry> package_around(const std::string& document_xml) {
    std::vector<ZipEntry> entries = DocxBuilder().entries();
    // The other entries stay as the builder made them, so whatever a reader trips over comes from
    // the main part alone.
    for (ZipEntry& e : entries) {
        if (e.name == "word/document.xml") {
            e.data = document_xml;
        }
    }
    return entries;
}

HostilePackage zip_bomb() {
    // A picture part of 1 GiB of zeros in about 1 MiB of file, its size declared honestly.
    std::vector<ZipEntry> entries = DocxBuilder().paragraph("x").image("rId1", "").entries();
    for (ZipEntry& e : entries) {
        if (e.name == "word/media/rId1.png") {
            // 4 << 20 bytes are 4 MiB, and 256 times that is 1 GiB; the entry itself holds just
            // the one 4 MiB block.
            e.data.assign(4 << 20, '\0');
            e.repeat = 256;
        }
    }
    return {"zip_bomb", "a 1 GiB picture part in 1 MiB of file", raw_zip(entries)};
}

HostilePackage zip_bomb_lying() {
    // The main part inflates to 1 GiB while its headers claim 1 KiB.
    std::vector<ZipEntry> entries = DocxBuilder().paragraph("x").entries();
    for (ZipEntry& e : entries) {
        if (e.name == "word/document.xml") {
            e.data.assign(4 << 20, ' ');
            e.repeat = 256;
            // A size limit checked only against the headers would let this part through; the bytes
            // have to be counted while they are inflated.
            e.declared_size = 1024;
        }
    }
    return {"zip_bomb_lying", "a 1 GiB main part whose headers claim 1 KiB", raw_zip(entries)};
}

HostilePackage billion_laughs() {
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    // The loop ends at lol9, the entity the body uses. Each level refers ten times to the one
    // before it, so lol1 is 10 times "lol", lol2 is 100 times, and lol9 is 10^9 times 3 bytes.
    for (int i = 1; i < 10; ++i) {
        xml += "<!ENTITY lol" + std::to_string(i) + " \"" +
               repeated("&lol" + std::to_string(i - 1) + ";", 10) + "\">";
    }
    xml += "]>" + word_document("<w:p><w:r><w:t>&lol9;</w:t></w:r></w:p>");
    return {"billion_laughs", "entities that would expand to 3 GB", raw_zip(package_around(xml))};
}

HostilePackage deep_wrappers() {
    const std::size_t n = 100000;
    // Two nests stand side by side, one inside a paragraph and one around a paragraph, so both
    // inline and block walks are put under strain. The second is 200,000 elements deep, since a
    // level there is an sdt and its sdtContent. A walk that recurses needs stack for each level.
    const std::string body = "<w:p>" + repeated("<w:hyperlink>", n) + "<w:r><w:t>deep</w:t></w:r>" +
                             repeated("</w:hyperlink>", n) + "</w:p>" +
                             repeated("<w:sdt><w:sdtContent>", n) + "<w:p/>" +
                             repeated("</w:sdtContent></w:sdt>", n);
    return {"deep_wrappers", "hyperlinks and content controls nested 100,000 deep",
            raw_zip(package_around(word_document(body)))};
}

HostilePackage deep_namespaces() {
    // The WordprocessingML namespace under another prefix makes the reader rename every
    // element; each level binds one more prefix.
    const std::size_t n = 100000;
    // word_document is not used here because it writes the w prefix, and the point is to reach the
    // same namespace through ns0.
    std::string xml = std::string("<ns0:document xmlns:ns0=\"") + kW + "\"><ns0:body><ns0:p>";
    for (std::size_t i = 0; i < n; ++i) {
        // The prefixes differ, d0 to d99999, so the bindings in scope grow by one per level up to
        // 100,000 around the innermost run. Copying the whole set at each level would cost
        // quadratic time and memory.
        xml += "<ns0:smartTag xmlns:d" + std::to_string(i) + "=\"urn:x\">";
    }
    xml += "<ns0:r><ns0:t>deep</ns0:t></ns0:r>";
    for (std::size_t i = 0; i < n; ++i) {
        xml += "</ns0:smartTag>";
    }
    xml += "</ns0:p></ns0:body></ns0:document>";
    return {"deep_namespaces", "100,000 nested elements each binding a namespace",
            raw_zip(package_around(xml))};
}

HostilePackage deep_drawings() {
    const std::size_t n = 100000;
    // The blip sits at the innermost level, so a search for the picture of this run has to go down
    // through all the drawings.
    const std::string body = "<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid><w:tr><w:tc><w:p><w:r>" +
                             repeated("<w:drawing>", n) + "<a:blip r:embed=\"rId1\"/>" +
                             repeated("</w:drawing>", n) + "</w:r></w:p></w:tc></w:tr></w:tbl>";
    return {"deep_drawings", "100,000 drawings nested in one run of a table cell",
            raw_zip(package_around(word_document(body)))};
}

HostilePackage huge_paragraph() {
    // The phrase is 30 bytes long with its final space, so 52,428,800 / 30 gives 1,747,626 copies,
    // just under 50 MiB. That final space is why the text element asks for its whitespace to be
    // preserved.
    const std::string text = repeated("Velmora 0123456789 abcdefghij ", 50 * 1024 * 1024 / 30);
    const std::string xml =
        word_document("<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>");
    return {"huge_paragraph", "one paragraph of 50 MB text", raw_zip(package_around(xml))};
}

HostilePackage many_relationships() {
    // 100,000 relationships: 30,000 pictures of their own, 40,000 to parts that do not exist,
    // 30,000 external links; every picture has an override in the content types.
    DocxBuilder b;
    b.paragraph("x");
    std::vector<std::pair<std::string, std::string>> pictures;
    for (int i = 0; i < 100000; ++i) {
        const std::string id = "rId" + std::to_string(i);
        // The last digit of i picks the kind: 0 to 2 a picture, 3 to 6 a missing part, 7 to 9 a
        // link. Thus 12 gives rId12 with target media/p12.png, stored as word/media/p12.png
        // because targets are relative to the folder of the main part.
        if (i % 10 < 3) {
            b.relationship(id, kImageRelationship, "media/p" + std::to_string(i) + ".png");
            pictures.emplace_back("word/media/p" + std::to_string(i) + ".png", "PNG" + id);
        } else if (i % 10 < 7) {
            b.relationship(id, kImageRelationship, "media/missing" + std::to_string(i) + ".png");
        } else {
            b.relationship(id, kHyperlinkRelationship, "https://example.com/" + id, true);
        }
    }
    std::vector<ZipEntry> entries = b.entries();
    std::string overrides;
    // Overrides run over all the numbers, p0 to p99999, so 70,000 of them name parts that the
    // package does not hold, such as p3.png.
    for (int i = 0; i < 100000; ++i) {
        overrides += "<Override PartName=\"/word/media/p" + std::to_string(i) +
                     ".png\" ContentType=\"image/png\"/>";
    }
    for (ZipEntry& e : entries) {
        if (e.name == "[Content_Types].xml") {
            // The overrides must go inside the root element. Without a closing Types tag rfind
            // would give npos and insert would throw std::out_of_range.
            e.data.insert(e.data.rfind("</Types>"), overrides);
        }
    }
    for (auto& [name, data] : pictures) {
        entries.push_back({name, data, false});
    }
    return {"many_relationships", "100,000 relationships, 30,000 picture parts", raw_zip(entries)};
}

HostilePackage outside_targets() {
    DocxBuilder b;
    b.paragraph("x").image("rIdGood", "PNGDATA");
    // Relative targets start from word/, so media/../../../x.png climbs one level above the
    // package root, while document.xml is the main part itself. The picture rIdGood is an ordinary
    // one beside them, to show whether it is still read.
    const char* const targets[] = {"../../../etc/passwd",
                                   "/../../etc/passwd",
                                   "%2e%2e/%2e%2e/%2e%2e/etc/passwd",
                                   "..\\..\\..\\etc\\passwd",
                                   "media/../../../x.png",
                                   "document.xml",
                                   "/word/document.xml",
                                   "_rels/document.xml.rels",
                                   "",
                                   ".",
                                   "/",
                                   "file:///etc/passwd",
                                   "media/",
                                   "media/rIdGood.png/",
                                   "C:\\Windows\\win.ini"};
    int i = 0;
    for (const char* t : targets) {
        b.relationship("rIdOut" + std::to_string(i++), kImageRelationship, t);
    }
    return {"outside_targets", "picture relationships outside the package and to itself",
            b.build()};
}

HostilePackage dotdot_names() {
    std::vector<ZipEntry> entries =
        DocxBuilder()
            .paragraph("x")
            .relationship("rId1", kImageRelationship, "media/x/../a.png")
            .part("word/media/a.png", "PNG1")
            .entries();
    // Once its dots are resolved this name equals word/media/a.png, which already holds other
    // bytes. The relationship target media/x/../a.png resolves to the same name, so the contents
    // tell which entry a reader took.
    entries.push_back({"word/media/../media/a.png", "dotted"});
    entries.push_back({"../../evil.xml", "evil"});
    entries.push_back({"/word/media/abs.png", "abs"});
    entries.push_back({"word\\media\\back.png", "back"});
    entries.push_back({"word/media/../../../up.png", "up"});
    // The length is given because a plain C string would end at the NUL: 14 characters before it,
    // the NUL, and 4 after it make 19.
    entries.push_back({std::string("word/media/nul\0.png", 19), "nul"});
    return {"dotdot_names", "part names with ../, absolute, backslashed and with NUL",
            raw_zip(entries)};
}

HostilePackage duplicate_entries() {
    std::vector<ZipEntry> entries = DocxBuilder().paragraph("one").image("rId1", "A").entries();
    const std::vector<ZipEntry> second =
        DocxBuilder().paragraph("two").image("rId1", "B").entries();
    // The whole second set follows the first, so a reader that keeps the first entry of a name
    // sees "one" and "A", and one that keeps the last sees "two" and "B".
    entries.insert(entries.end(), second.begin(), second.end());
    return {"duplicate_entries", "every part twice, with different contents", raw_zip(entries)};
}

HostilePackage html_image() {
    // The part is named .png and shown by a picture run, so only its bytes reveal that it is not a
    // picture.
    const std::string html = "<!DOCTYPE html><html><body><script>alert(1)</script></body></html>";
    return {"html_image", "a picture part that is really HTML",
            DocxBuilder()
                .paragraph("x")
                .xml("<w:p>" + picture_run("rId1") + "</w:p>")
                .image("rId1", html, "media/image1.png")
                .build()};
}

// The empty paragraph takes 6 bytes, so 67,108,864 / 6 gives 11,184,810 of them.
HostilePackage dense_elements() {
    // 64 MiB of empty paragraphs: 11 million elements, far more memory as a tree than as text.
    const std::string body = repeated("<w:p/>", (64 << 20) / 6);
    return {"dense_elements", "64 MiB of empty paragraphs (11 million elements)",
            raw_zip(package_around(word_document(body)))};
}

HostilePackage wide_table() {
    // Rows of four cells that each claim 1,024 grid columns: 4,096 positions per 300 bytes.
    const std::string span = "<w:tc><w:tcPr><w:gridSpan w:val=\"1024\"/></w:tcPr><w:p/></w:tc>";
    // The grid declares a single column while each row claims 4,096, in total 409,600,000
    // positions for a reader that fills in a full grid.
    const std::string body = "<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid>" +
                             repeated("<w:tr>" + repeated(span, 4) + "</w:tr>", 100000) +
                             "</w:tbl>";
    return {"wide_table", "100,000 rows of cells spanning 1,024 columns each",
            raw_zip(package_around(word_document(body)))};
}

HostilePackage merged_bomb() {
    // One cell of 200,000 characters merged down 5,000 rows: every row lists it again, a
    // gigabyte of text for whatever lists the rows, in a few kilobytes of file.
    const std::string start = "<w:tr><w:tc><w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr><w:p><w:r><w:t>" +
                              std::string(200000, 'x') + "</w:t></w:r></w:p></w:tc></w:tr>";
    const std::string merged = "<w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc></w:tr>";
    // The first row starts the merge and 4,999 rows continue it, 5,000 in all; 5,000 times 200,000
    // characters is 10^9.
    const std::string body = "<w:tbl><w:tblGrid><w:gridCol/></w:tblGrid>" + start +
                             repeated(merged, 4999) + "</w:tbl>";
    return {"merged_bomb", "a 200,000-character cell merged down 5,000 rows",
            raw_zip(package_around(word_document(body)))};
}

using Builder = HostilePackage (*)();
// The order must match kNames entry by entry. The static_assert below compares only the lengths,
// so two swapped entries would still compile and give a package under the wrong name.
const Builder kBuilders[] = {zip_bomb,        zip_bomb_lying, billion_laughs,    deep_wrappers,
                             deep_namespaces, deep_drawings,  huge_paragraph,    many_relationships,
                             outside_targets, dotdot_names,   duplicate_entries, html_image,
                             dense_elements,  wide_table,     merged_bomb};
const char* const kNames[] = {"zip_bomb",       "zip_bomb_lying",     "billion_laughs",
                              "deep_wrappers",  "deep_namespaces",    "deep_drawings",
                              "huge_paragraph", "many_relationships", "outside_targets",
                              "dotdot_names",   "duplicate_entries",  "html_image",
                              "dense_elements", "wide_table",         "merged_bomb"};
static_assert(std::size(kBuilders) == std::size(kNames));

} // namespace

std::vector<std::string> hostile_package_names() {
    return {std::begin(kNames), std::end(kNames)};
}

HostilePackage hostile_package(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) {
            return kBuilders[i]();
        }
    }
    // An unknown name gives a value whose name and description are empty too.
    return {};
}

} // namespace velmora::testkit
