/*
 * Builds Word packages, pictures, zip archives and compound files in memory for tests, malformed
 * ones included. The builder's calls only gather body XML, relationships, content types and parts;
 * entries() then assembles these into named parts, raw_zip() lays them out as an archive, and
 * write() puts that on disk. The free functions return XML fragments that can be nested in one
 * another or passed to the builder. Plain text and relationship targets are escaped on the way,
 * while XML fragments are inserted as given.
 */
#include "docx_builder.h"

#include <algorithm>
#include <cstdint>

#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "content_types.h"
#include "part_names.h"
#include "relationship_types.h"

namespace velmora::testkit {

// The pieces join into one string, so each but the last ends in a space. The wps prefix is not
// among them; drawingml_text_box declares it on its own element.
const char* const kWordNamespaces =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
    R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" )"
    R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
    R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" )"
    R"(xmlns:v="urn:schemas-microsoft-com:vml")";

namespace {

using opc::kImageRelationship;

// Splits the text at tabs and newlines, which become elements of their own: "a", a tab and "b"
// give a w:t, a w:tab and a second w:t. A newline is a line break within the same paragraph, not a
// new paragraph.
std::string run_xml(const std::string& text) {
    std::string out = "<w:r>";
    std::string chunk;
    // Closes the text gathered so far. An empty chunk writes nothing, so two tabs in a row have no
    // empty w:t between them.
    auto flush = [&] {
        if (!chunk.empty()) {
            // Without xml:space, a reader may drop spaces at the ends of the text.
            out += "<w:t xml:space=\"preserve\">" + escape_xml(chunk) + "</w:t>";
            chunk.clear();
        }
    };
    for (char c : text) {
        if (c == '\t') {
            flush();
            out += "<w:tab/>";
        } else if (c == '\n') {
            flush();
            out += "<w:br/>";
        } else {
            chunk += c;
        }
    }
    flush();
    return out + "</w:r>";
}

// Appends the low 16 bits with the low byte first, so 0x0800 is written as 00 08. Higher bits are
// dropped.
void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    // The low half goes first, so that all four bytes run from lowest to highest: 0x04034b50
    // becomes 50 4B 03 04.
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Raw deflate of `data`, ended with Z_FULL_FLUSH so that the bytes can be repeated: after a
// full flush nothing refers back to what came before.
std::string deflate_block(z_stream& zs, const std::string& data, int flush) {
    std::string out;
    char buffer[1 << 16];
    // zlib declares its input pointer without const but does not write through it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    // Finishing goes on until zlib reports the stream's end. For a flush, a completely filled
    // buffer means that more output may be pending, so the loop runs until a call leaves room in
    // it.
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        status = deflate(&zs, flush);
        out.append(buffer, sizeof buffer - zs.avail_out);
    } while (flush == Z_FINISH ? status != Z_STREAM_END : zs.avail_out == 0);
    return out;
}

// Works out the CRC of all the copies from that of one, without building them: for "ab" three
// times, the value covers ab, then abab, then ababab. Zero copies give 0, the CRC of no bytes.
std::uint32_t crc_repeated(const std::string& data, std::size_t repeat) {
    const uLong one =
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t i = 0; i < repeat; ++i) {
        crc = crc32_combine(crc, one, static_cast<z_off_t>(data.size()));
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace

// Deflates `data` repeated `repeat` times without ever holding the whole: the block for one
// copy is made once and written `repeat` times, then the stream is ended.
std::string deflate_raw(const std::string& data, std::size_t repeat) {
    // The zeroed structure selects zlib's default allocators. The negative window bits below ask
    // for raw deflate without zlib's header and trailer, which is what a zip entry holds.
    z_stream zs{};
    // The repeated block is made once, so it may as well be small: bombs stay small files.
    deflateInit2(&zs, repeat > 1 ? Z_BEST_COMPRESSION : Z_BEST_SPEED, Z_DEFLATED, -15, 8,
                 Z_DEFAULT_STRATEGY);
    std::string out;
    // A single copy needs no repeatable block and is compressed and finished in one go.
    if (repeat == 1) {
        out = deflate_block(zs, data, Z_FINISH);
    } else {
        // A full flush ends the block on a byte boundary, so copies of it can simply be joined.
        // With zero copies no block is made, and the result is a valid empty stream.
        const std::string block = repeat > 0 ? deflate_block(zs, data, Z_FULL_FLUSH) : "";
        out.reserve(block.size() * repeat + 16);
        for (std::size_t i = 0; i < repeat; ++i) {
            out += block;
        }
        // Finishing with no input writes the closing block; without it a reader would find the
        // data cut short.
        out += deflate_block(zs, std::string(), Z_FINISH);
    }
    deflateEnd(&zs);
    return out;
}

// Each character is looked at once, so the ampersand of an entity just written is not escaped
// again: "a<b" becomes "a&lt;b". The apostrophe stays, since attribute values here stand in double
// quotes.
std::string escape_xml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Adds the fragment unescaped. It shares one body with paragraph() and table(), so the order of
// calls is the order in the document.
DocxBuilder& DocxBuilder::xml(const std::string& body_xml) {
    body_ += body_xml;
    return *this;
}

DocxBuilder& DocxBuilder::paragraph(const std::string& text) {
    body_ += paragraph_xml(text);
    return *this;
}

DocxBuilder& DocxBuilder::paragraphs(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        paragraph(t);
    }
    return *this;
}

// The grid is as wide as the longest row, and shorter rows are not padded: rows of two cells and
// one cell give two grid columns, but the second row has a single cell.
DocxBuilder& DocxBuilder::table(const std::vector<std::vector<std::string>> rows) {
    std::size_t columns = 0;
    for (const auto& row : rows) {
        columns = std::max(columns, row.size());
    }
    std::string t = "<w:tbl><w:tblPr/><w:tblGrid>";
    for (std::size_t i = 0; i < columns; ++i) {
        t += "<w:gridCol w:w=\"2000\"/>";
    }
    t += "</w:tblGrid>";
    for (const auto& row : rows) {
        t += "<w:tr>";
        for (const std::string& cell : row) {
            // A cell has to contain a paragraph, so empty text still gets one without a run.
            t += cell_xml(cell.empty() ? "<w:p/>" : "<w:p>" + run_xml(cell) + "</w:p>");
        }
        t += "</w:tr>";
    }
    body_ += t + "</w:tbl>";
    return *this;
}

// Records a picture in three places that must agree on its name: the relationship, the part and
// its content type. With rId5 and no target, the relationship points to media/rId5.png and the
// bytes go to word/media/rId5.png. The target is taken as relative to word/, so the main part has
// to lie in that folder for the link to reach the bytes.
DocxBuilder& DocxBuilder::image(const std::string& rel_id, const std::string& bytes,
                                const std::string& target, const std::string& content_type) {
    const std::string name = target.empty() ? "media/" + rel_id + ".png" : target;
    relationship(rel_id, kImageRelationship, name);
    parts_.emplace_back("word/" + name, bytes);
    content_types_.push_back("<Override PartName=\"/word/" + name + "\" ContentType=\"" +
                             content_type + "\"/>");
    return *this;
}

// Only the target is escaped; the id and type go in as they are. An external target is marked so,
// since it names something outside the package.
DocxBuilder& DocxBuilder::relationship(const std::string& id, const std::string& type,
                                       const std::string& target, bool external) {
    rels_.push_back("<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" +
                    escape_xml(target) + "\"" + (external ? " TargetMode=\"External\"" : "") +
                    "/>");
    return *this;
}

// The name is counted from the package root. No relationship or content type is added, so an
// extension without a default needs those from elsewhere.
DocxBuilder& DocxBuilder::part(const std::string& name, const std::string& bytes) {
    parts_.emplace_back(name, bytes);
    return *this;
}

// The kind decides the file name, root element, relationship type and content type: "header" with
// rId7 gives header_rId7.xml with the root w:hdr, and any other kind gets w:ftr. The part takes
// effect only once a section refers to the same id, as header_reference() and footer_reference()
// do.
DocxBuilder& DocxBuilder::header_footer(const std::string& kind, const std::string& rel_id,
                                        const std::string& inner_xml) {
    const std::string name = kind + "_" + rel_id + ".xml";
    const std::string root = kind == "header" ? "w:hdr" : "w:ftr";
    relationship(rel_id,
                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind,
                 name);
    parts_.emplace_back("word/" + name,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + root +
                            " " + kWordNamespaces + ">" + inner_xml + "</" + root + ">");
    content_types_.push_back("<Override PartName=\"/word/" + name +
                             "\" ContentType=\"application/"
                             "vnd.openxmlformats-officedocument.wordprocessingml." +
                             kind + "+xml\"/>");
    return *this;
}

// Replaces what an earlier call set; the text goes into the w:sectPr that closes the body.
DocxBuilder& DocxBuilder::last_section(const std::string& sect_pr_inner) {
    last_section_ = sect_pr_inner;
    return *this;
}

// A non-empty text takes the place of the whole main part, so the body, last section and
// namespaces gathered are left out. Relationships and other parts are still written.
DocxBuilder& DocxBuilder::document_xml(const std::string& whole) {
    whole_ = whole;
    return *this;
}

// Replaces the default declarations rather than adding to them, so the list must include w for the
// generated root. An empty text keeps the defaults.
DocxBuilder& DocxBuilder::root_namespaces(const std::string& declarations) {
    namespaces_ = declarations;
    return *this;
}

// The name reaches the content types, the package's relationships and the name of the document's
// own relationships part. Pictures, headers and footers still go under word/.
DocxBuilder& DocxBuilder::main_part_name(const std::string& name) {
    main_ = name;
    return *this;
}

std::string DocxBuilder::build() const {
    return raw_zip(entries());
}

std::vector<ZipEntry> DocxBuilder::entries() const {
    const std::string ns = namespaces_.empty() ? kWordNamespaces : namespaces_;
    const std::string document =
        !whole_.empty() ? whole_
                        : "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<w:document " +
                              ns + "><w:body>" + body_ + "<w:sectPr>" + last_section_ +
                              "</w:sectPr></w:body></w:document>";
    std::string types;
    for (const std::string& t : content_types_) {
        types += t;
    }
    std::string relationships;
    for (const std::string& r : rels_) {
        relationships += r;
    }

    // The four fixed parts come first, then the others in the order they were added. Names are not
    // compared, so a part that repeats one stands in the archive twice.
    std::vector<ZipEntry> entries = {{opc::kContentTypesPart, content_types_xml(main_, types)},
                                     {opc::rels_of(""), package_relationships_xml(main_)},
                                     {main_, document},
                                     {opc::rels_of(main_), relationships_xml(relationships)}};
    for (const auto& [name, bytes] : parts_) {
        entries.push_back({name, bytes});
    }
    return entries;
}

QString DocxBuilder::write(const QString& path) const {
    return write_file(path, build());
}

// Parent folders are made first, because opening a file does not create them. The path is handed
// back so that the call can stand where a path is expected.
QString write_file(const QString& path, const std::string& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return path;
}

std::string paragraph_xml(const std::string& text) {
    return text.empty() ? "<w:p/>" : "<w:p>" + run_xml(text) + "</w:p>";
}

// The main part is given without a leading slash, which is added here. Apart from the four
// extensions with defaults, parts need an override in `more`.
std::string content_types_xml(const std::string& main_part, const std::string& more) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"") +
           opc::kContentTypesNamespace + "\"><Default Extension=\"rels\" ContentType=\"" +
           opc::kRelationshipsContentType + "\"/><Default Extension=\"xml\" ContentType=\"" +
           opc::kXmlContentType +
           "\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
           "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/><Override PartName=\"/" +
           main_part + "\" ContentType=\"" + opc::kWordMainContentType + "\"/>" + more + "</Types>";
}

std::string relationships_xml(const std::string& relationships) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"") +
           opc::kRelationshipsNamespace + "\">" + relationships + "</Relationships>";
}

// The fixed id cannot clash with those of the document, since ids are local to each relationships
// part.
std::string package_relationships_xml(const std::string& main_part) {
    return relationships_xml(std::string("<Relationship Id=\"rId1\" Type=\"") +
                             opc::kOfficeDocumentRelationship + "\" Target=\"" + main_part +
                             "\"/>");
}

// Each pixel follows from its position, so equal sizes give equal images: at x = 3, y = 5 the
// colour is red 26, green 6, blue 15. The variation keeps the JPEG from shrinking as a plain
// colour would.
std::string photo_jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (y * 3) & 0xFF));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return jpeg.toStdString();
}

// The id must be one given to image() or relationship(), or the picture leads nowhere.
std::string picture_run(const std::string& rel_id) {
    return "<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/>"
           "<wp:docPr id=\"1\" name=\"Picture\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:blipFill><a:blip r:embed=\"" +
           rel_id +
           "\"/></pic:blipFill>"
           "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

// A drawing that holds a chart's frame but no a:blip, so there is no picture id to find in it.
std::string drawing_run_without_blip() {
    return "<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
           "chart\"/></a:graphic></wp:inline></w:drawing></w:r>";
}

std::string header_reference(const std::string& type, const std::string& rel_id) {
    return "<w:headerReference w:type=\"" + type + "\" r:id=\"" + rel_id + "\"/>";
}

std::string footer_reference(const std::string& type, const std::string& rel_id) {
    return "<w:footerReference w:type=\"" + type + "\" r:id=\"" + rel_id + "\"/>";
}

// A section's properties stand in its last paragraph, so this empty paragraph ends the section of
// all that precedes it since the last break.
std::string section_break(const std::string& sect_pr_inner) {
    return "<w:p><w:pPr><w:sectPr>" + sect_pr_inner + "</w:sectPr></w:pPr></w:p>";
}

namespace {

// Extents are in units of 914400 to the inch, so this box measures 2 by 0.5 inches, the same as
// the 144 by 36 points of vml_text_box.
std::string drawingml_text_box(const std::string& inner_xml) {
    return "<w:drawing><wp:anchor><wp:extent cx=\"1828800\" cy=\"457200\"/>"
           "<wp:docPr id=\"2\" name=\"Text Box\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
           "<wps:wsp xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/"
           "wordprocessingShape\"><wps:txbx><w:txbxContent>" +
           inner_xml +
           "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
           "</wp:anchor></w:drawing>";
}

std::string vml_text_box(const std::string& inner_xml) {
    return "<w:pict><v:shape style=\"width:144pt;height:36pt\"><v:textbox><w:txbxContent>" +
           inner_xml + "</w:txbxContent></v:textbox></v:shape></w:pict>";
}

} // namespace

std::string text_box_run(const std::string& inner_xml) {
    return "<w:r>" + drawingml_text_box(inner_xml) + "</w:r>";
}

// The same content stands in both branches, so a reader that takes in both instead of choosing one
// sees it twice.
std::string alternate_text_box_run(const std::string& inner_xml) {
    return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">" +
           drawingml_text_box(inner_xml) + "</mc:Choice><mc:Fallback>" + vml_text_box(inner_xml) +
           "</mc:Fallback></mc:AlternateContent></w:r>";
}

std::string vml_text_box_run(const std::string& inner_xml) {
    return "<w:r>" + vml_text_box(inner_xml) + "</w:r>";
}

// `inner` has to bring its own paragraph; `tc_pr` holds cell properties such as a column span.
std::string cell_xml(const std::string& inner, const std::string& tc_pr) {
    return "<w:tc><w:tcPr>" + tc_pr + "</w:tcPr>" + inner + "</w:tc>";
}

// The colour is read as 0xRRGGBB, so 0xFF0000 is red; the alpha bits are ignored.
std::string png_bytes(int width, int height, unsigned rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

// Writes each entry as a local header, its name and its data, then the central directory, then the
// end record. Sizes and offsets are 32 bits wide and the entry count 16.
std::string raw_zip(const std::vector<ZipEntry>& entries) {
    std::string out;
    std::string central;
    for (const ZipEntry& e : entries) {
        std::string stored;
        if (e.deflate) {
            stored = deflate_raw(e.data, e.repeat);
        } else {
            for (std::size_t i = 0; i < e.repeat; ++i) {
                stored += e.data;
            }
        }
        // Drops bytes from the end of the stored data, at most all of them. The headers give the
        // length after the cut: 10 bytes with a cut of 4 are declared as 6, so later entries are
        // still found.
        stored.resize(stored.size() - std::min(e.cut, stored.size()));
        // A negative declared value means that the real one is worked out; 0 counts as declared.
        // The same holds for the size.
        const std::uint32_t crc = e.declared_crc >= 0 ? static_cast<std::uint32_t>(e.declared_crc)
                                                      : crc_repeated(e.data, e.repeat);
        const auto real_size = static_cast<long long>(e.data.size() * e.repeat);
        const auto size =
            static_cast<std::uint32_t>(e.declared_size >= 0 ? e.declared_size : real_size);
        // Taken before this entry is appended, so it points to the start of its local header.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const unsigned method = e.deflate ? 8 : 0;
        std::string header;
        put32(header, 0x04034b50);
        put16(header, 20);
        put16(header, 0x0800); // names in UTF-8
        put16(header, method);
        put16(header, 0);
        // A date packed as month times 32 plus day, counted from 1980: 0x21 is 1 January 1980.
        // Being fixed, it lets equal entries give equal bytes.
        put16(header, 0x21);
        put32(header, crc);
        put32(header, static_cast<std::uint32_t>(stored.size()));
        put32(header, size);
        put16(header, static_cast<unsigned>(e.name.size()));
        put16(header, 0);
        out += header + e.name + stored;

        // The directory repeats the values of the local header and adds the offset. It is gathered
        // apart because it has to follow all the entries.
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, static_cast<std::uint32_t>(stored.size()));
        put32(central, size);
        put16(central, static_cast<unsigned>(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += e.name;
    }
    // Taken before the directory is appended, since the end record must say where it starts.
    const auto central_offset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count is written twice, for this disk and for the whole archive, which are the same
    // here.
    put16(out, static_cast<unsigned>(entries.size()));
    put16(out, static_cast<unsigned>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

// The directory sector runs from byte 512 to 1024 and an entry takes 128 bytes, so it has room for
// four names; a fifth would land in the Word stream's sector.
std::string compound_file(const std::vector<std::string>& stream_names, bool word_encrypted) {
    // Header sector, one directory sector (sector 0), then the Word stream's first sector.
    std::string out(512 * 3 + 4096, '\0');
    const unsigned char magic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    out.replace(0, 8, reinterpret_cast<const char*>(magic), 8);
    // The size is stored as a power of two: 2 to the 9th is 512.
    out[0x1E] = 9; // 512-byte sectors
    std::size_t entry = 512;
    const auto put16_at = [&](std::size_t at, unsigned v) {
        out[at] = static_cast<char>(v & 0xFF);
        out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    for (const std::string& name : stream_names) {
        for (std::size_t i = 0; i < name.size(); ++i) {
            // Names are in two-byte characters; the high bytes are already zero, so this suits
            // ASCII names only.
            out[entry + 2 * i] = name[i];
        }
        // The length is in bytes and includes the closing zero: WordDocument, with 12 characters,
        // gives 26.
        put16_at(entry + 0x40, static_cast<unsigned>((name.size() + 1) * 2));
        out[entry + 0x42] = 2; // a stream
        if (name == "WordDocument") {
            put16_at(entry + 0x74, 1); // starts in sector 1
            // Sectors are numbered after the header, so sector 1 begins at byte 1024.
            const std::size_t fib = 512 * 2;
            put16_at(fib, 0xA5EC);
            put16_at(fib + 0x0A, word_encrypted ? 0x0100 : 0);
        }
        entry += 128;
    }
    return out;
}

} // namespace velmora::testkit
