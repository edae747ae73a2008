#pragma once
// Builds .docx packages in memory from short XML snippets, so that every test shows the
// document it reads. Also builds raw zips for hostile packages.

#include <string>
#include <utility>
#include <vector>

#include <QString>

namespace velmora::testkit {

// The usual namespace declarations of a Word main part (w, r, a, wp, pic, mc, w14, v).
extern const char* const kWordNamespaces;

class DocxBuilder {
public:
    // Body content, appended in order inside <w:body>.
    DocxBuilder& xml(const std::string& body_xml);
    // <w:p> holding one run with `text` (XML-escaped; "\t" and "\n" become w:tab and w:br).
    DocxBuilder& paragraph(const std::string& text);
    DocxBuilder& paragraphs(const std::vector<std::string>& texts);
    // A table with a grid of as many columns as its widest row; each cell one paragraph.
    DocxBuilder& table(const std::vector<std::vector<std::string>> rows);
    // A picture part with an image relationship; gives back nothing, the id is `rel_id`.
    DocxBuilder& image(const std::string& rel_id, const std::string& bytes,
                       const std::string& target = {},
                       const std::string& content_type = "image/png");
    DocxBuilder& relationship(const std::string& id, const std::string& type,
                              const std::string& target, bool external = false);
    // Any other part of the package, written as given.
    DocxBuilder& part(const std::string& name, const std::string& bytes);
    // A header or footer part (`kind` "header" or "footer") holding `inner_xml` (paragraphs,
    // tables), related to the main part as `rel_id`. Sections name it with header_reference()
    // or footer_reference(), in last_section() or in a section_break().
    DocxBuilder& header_footer(const std::string& kind, const std::string& rel_id,
                               const std::string& inner_xml);
    // The inner XML of the body's last section properties (default: none).
    DocxBuilder& last_section(const std::string& sect_pr_inner);
    // Replaces the whole main part (then xml()/paragraph()/table() are ignored).
    DocxBuilder& document_xml(const std::string& whole);
    // Namespace declarations of the root element (default: kWordNamespaces).
    DocxBuilder& root_namespaces(const std::string& declarations);
    // Puts the main part at another name, found through _rels/.rels.
    DocxBuilder& main_part_name(const std::string& name);

    std::string build() const;
    // The package's entries, in the order build() writes them.
    std::vector<struct ZipEntry> entries() const;
    // Writes the package to `path` and gives the path back.
    QString write(const QString& path) const;

private:
    std::string body_;
    std::string last_section_;
    std::string whole_;
    std::string namespaces_;
    std::string main_ = "word/document.xml";
    std::vector<std::pair<std::string, std::string>> parts_;
    std::vector<std::string> rels_;
    std::vector<std::string> content_types_;
};

// The <w:p> that paragraph() appends: one run with `text` (XML-escaped; "\t" and "\n" become
// w:tab and w:br), or no run for an empty text.
std::string paragraph_xml(const std::string& text);
// A run holding an inline picture whose a:blip names `rel_id`.
std::string picture_run(const std::string& rel_id);
// A photograph's JPEG (quality 95) of width x height pixels, each unlike its neighbours, so that
// a copy stored smaller is told apart from it by its size and its bytes.
std::string photo_jpeg(int width, int height);
// A run holding a drawing without any picture (a chart or a shape).
std::string drawing_run_without_blip();

// References of a section to a header or footer part; `type` is "default", "first" or "even".
std::string header_reference(const std::string& type, const std::string& rel_id);
std::string footer_reference(const std::string& type, const std::string& rel_id);
// A paragraph that ends a section with these properties.
std::string section_break(const std::string& sect_pr_inner);

// A run holding a DrawingML text box (wps) whose content is `inner_xml` (paragraphs, tables).
std::string text_box_run(const std::string& inner_xml);
// A text box as Word writes it: the DrawingML box as the choice of an mc:AlternateContent and
// a VML copy of the same content as its fallback.
std::string alternate_text_box_run(const std::string& inner_xml);
// A text box in VML only, as older documents hold them.
std::string vml_text_box_run(const std::string& inner_xml);
// A table cell with the given inner XML and optional tcPr children.
std::string cell_xml(const std::string& inner, const std::string& tc_pr = {});
std::string escape_xml(const std::string& text);

// The package parts every .docx holds, from the package's own names: [Content_Types].xml for a
// main part at `main_part` (rels, xml, png and jpeg by extension, the main part by name) with
// `more` (Default and Override elements) added; a relationships part holding `relationships`
// (Relationship elements); the package's relationships, naming `main_part` as the document.
std::string content_types_xml(const std::string& main_part, const std::string& more = {});
std::string relationships_xml(const std::string& relationships);
std::string package_relationships_xml(const std::string& main_part);

// Writes `bytes` at `path`, making its folders first; gives the path.
QString write_file(const QString& path, const std::string& bytes);

// A valid PNG of the given size, filled with one colour.
std::string png_bytes(int width = 2, int height = 2, unsigned rgb = 0x2E86AB);

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = true;
    // When set, the size written into the headers instead of the real one (a lying zip).
    long long declared_size = -1;
    // The entry's content is `data` this many times over; builds huge parts in little memory.
    std::size_t repeat = 1;
    // When set, the CRC-32 written into the headers instead of the real one.
    long long declared_crc = -1;
    // Bytes cut from the end of the stored (deflated) data, the headers saying so: a part whose
    // deflate stream stops short.
    std::size_t cut = 0;
};
// Raw deflate (no zlib header) of `data` repeated `repeat` times; the block for one copy is
// made once, so a huge stream costs only its compressed size to build.
std::string deflate_raw(const std::string& data, std::size_t repeat = 1);

// A zip written byte by byte, so that duplicate names, odd names and lying sizes are possible.
std::string raw_zip(const std::vector<ZipEntry>& entries);

// A minimal compound file (the container of .doc files and encrypted .docx files) holding
// streams with the given names; a "WordDocument" stream starts with a Word file information
// block, marked encrypted when asked.
std::string compound_file(const std::vector<std::string>& stream_names,
                          bool word_encrypted = false);

} // namespace velmora::testkit
