#pragma once
// Reader of Word .docx packages. Opens a package from its bytes and keeps only a compact model
// of what extraction needs: no XML survives loading. Texts are UTF-16 so that the engine can
// view them as QString without copying; element and relationship names stay UTF-8.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::docx {

// One body paragraph: its text as R2 defines it (tab U+0009, breaks U+000A).
struct Paragraph {
    std::u16string text;
};

// One physical table cell. `drawings` holds one entry per w:drawing below the cell's
// paragraphs' runs, in paragraph, run and document order: the r:embed of the drawing's first
// a:blip, or the empty string when it has no blip or the blip names no relationship.
struct Cell {
    std::u16string text; // the cell's paragraphs joined with U+000A
    std::vector<std::string> drawings;
};

// A table. Rows list cells by index into `cells`, aligned to the grid as a person counts
// columns: a cell spanning n grid columns is listed n times, a vertical-merge continuation is
// listed as the cell that starts the merge, and gridBefore/gridAfter columns list nothing.
// Past Limits::max_repeated_text a repeat lists a cell holding kRepeatCutMarker instead.
struct Table {
    std::vector<Cell> cells;
    std::vector<std::vector<std::uint32_t>> rows;
    int column_count = 0; // number of w:gridCol in w:tblGrid
    // Where the table stands among the body paragraphs: how many of them come before it.
    std::size_t paragraphs_before = 0;

    const Cell& cell(std::size_t row, std::size_t position) const {
        return cells[rows[row][position]];
    }
};

// Where a part's bytes lie in its package file: enough to read them again (read_part_at)
// without opening the archive, which means reading its whole central directory.
struct PartPlace {
    bool known = false;
    std::uint64_t header = 0; // offset of the part's local header in the file
    std::uint64_t compressed_size = 0;
    std::uint16_t method = 0; // stored (0) or deflated (8)
};

// A part the document refers to (picture parts). Its bytes are kept apart from the document,
// so that a picture taken from it can share them and outlive it, or not kept at all
// (PictureParts::Checked), and then read again from the package (read_part_at where its place
// is known, else read_package_part by name).
struct Part {
    std::string name;         // package-relative, without a leading '/'
    std::string content_type; // from [Content_Types].xml; may be empty
    std::shared_ptr<const std::string> bytes; // null when not kept
    std::uint64_t size = 0;                   // inflated
    std::uint32_t crc = 0;                    // CRC-32 of the inflated bytes, as the zip gives it
    PartPlace place;                          // when not kept

    std::string_view data() const { return bytes ? std::string_view(*bytes) : std::string_view(); }
};

// A relationship of the main document part, in the order of its .rels part.
struct Relationship {
    std::string id;
    std::string type;   // the Type URI
    std::string target; // the Target attribute as written
    int part = -1;      // index into Document::parts, or -1 when the target cannot be read

    // Whether the type names a picture; only such relationships get a part.
    bool points_at_picture() const;
};

// What a form field shows: a text, or whether a checkbox is ticked.
struct FieldValue {
    // The shown text, untrimmed: a control's paragraphs joined with U+000A, a drop-down's chosen
    // entry; empty while a control shows its placeholder.
    std::u16string text;
    bool checkbox = false;
    bool checked = false;
};

// What a content control asks its user for, from its properties.
enum class ControlKind : std::uint8_t {
    Text,     // plain or rich text, and any other control that shows a text
    Checkbox, // w14:checkbox
    DropDown, // w:dropDownList or w:comboBox
    Date,     // w:date
};

// A content control (w:sdt) of the body, at block, row, cell or inline level. Only controls
// with a tag or a title are kept: nothing can name the others.
struct ContentControl {
    std::u16string tag;   // w:tag
    std::u16string title; // w:alias
    ControlKind kind = ControlKind::Text;
    FieldValue value;
};

// A legacy form field of the body (FORMTEXT, FORMCHECKBOX, FORMDROPDOWN) that has a name.
struct LegacyFormField {
    std::u16string name; // w:ffData/w:name
    FieldValue value;
};

// Text outside the body, as a flat flow: paragraphs in document order, the paragraphs of
// tables (nested ones too) among them cell by cell, and the form fields of that text.
struct Story {
    std::vector<Paragraph> paragraphs;
    std::vector<ContentControl> content_controls;
    std::vector<LegacyFormField> form_fields;
};

struct Document {
    std::vector<Paragraph> paragraphs;
    std::vector<Table> tables;
    // In document order, tables and nested tables included; an outer control comes before the
    // controls nested in it. Headers, footers and text boxes are not searched.
    std::vector<ContentControl> content_controls;
    std::vector<LegacyFormField> form_fields;
    // The text boxes of the main part (w:txbxContent), each once and in document order, a text
    // box inside another after the paragraph that holds it. Of an mc:AlternateContent only the
    // DrawingML choice is read, not its VML fallback.
    Story text_boxes;
    // The header and footer parts that the sections reference, in section order and within a
    // section as its references stand; each part once. Their text boxes are part of them.
    Story headers_footers;
    std::vector<Relationship> relationships;
    std::vector<Part> parts;

    // The relationship with this id, or nullptr.
    const Relationship* relationship(std::string_view id) const;
    // The part a relationship targets, or nullptr when the target cannot be read.
    const Part* target_part(const Relationship& rel) const;

    // Filled by the reader; maps relationship ids to positions in `relationships`.
    std::unordered_map<std::string, std::size_t> relationship_index;
};

// Limits against hostile packages; a package above any of them is refused with an error text
// before the memory is spent.
struct Limits {
    // Uncompressed size of one part, and of all parts the reader reads together.
    std::uint64_t max_part_size = 256ull << 20;
    std::uint64_t max_total_size = 1ull << 30;
    // Memory that one part's XML tree may take, estimated from its text before parsing. Word
    // writes about 3.5 bytes of tree per byte of XML: this admits main parts of some 36 MiB,
    // three times the largest seen in real documents, and stops element floods of a few MiB
    // that would take gigabytes as a tree.
    std::uint64_t max_xml_tree = 128ull << 20;
    // Table positions in the whole document (a row lists a spanning cell once per grid column).
    std::uint64_t max_table_positions = 8ull << 20;
    // Text (UTF-16 code units) that cells listed at more than one position repeat, over all
    // tables: a vertical merge repeats its cell's text in every row it covers, a span in every
    // column. A few kilobytes of XML can merge a long cell over thousands of rows and so ask
    // for gigabytes of text from everything that lists the rows; real merges repeat a label or
    // a sentence, far below this. Past it a repeated position lists kRepeatCutMarker instead.
    std::uint64_t max_repeated_text = 8ull << 20;
};

// What a position lists in place of a repeated cell once max_repeated_text is spent: the
// marker every cut of the program ends with.
inline constexpr char16_t kRepeatCutMarker[] = u"…[已截断]";

// Why a package was refused. Callers branch on this, never on the text: an old .doc, for
// one, is worth converting, a damaged or encrypted file is not.
enum class OpenStatus {
    Ok,
    Empty,      // no bytes at all
    NotZip,     // neither a zip package nor a compound file
    Damaged,    // a zip whose structure or parts cannot be read, or that lacks a part it names
    BadXml,     // the main part is not well-formed XML
    Encrypted,  // protected by a password: a .docx or .doc in a compound file, or a zip entry
    LegacyWord, // a Word 97-2003 binary document, readable once converted to .docx
    NotWord,    // holds no Word document: another program's compound file, a package without
                // a main part, a main part without a body
    TooLarge,   // a part, or the parts together, inflate beyond the limits
    TooComplex, // an XML tree or the tables would take more memory than the limits allow
};

// Outcome of opening a package: a document, or the kind of refusal and a short human-readable
// text saying it.
struct OpenResult {
    std::shared_ptr<const Document> document;
    OpenStatus status = OpenStatus::Ok;
    std::string error; // UTF-8; empty on success

    explicit operator bool() const { return document != nullptr; }
};

// What becomes of the picture parts' bytes: kept with the document, or left unread (Part::bytes
// null) with the size and CRC-32 the zip's directory gives, to be read again and checked against
// them when needed. A part left unread keeps its number even when its bytes turn out damaged.
enum class PictureParts { Kept, Checked };

OpenResult open_docx(std::string_view bytes, const Limits& limits = {},
                     PictureParts pictures = PictureParts::Kept);

// The part `name` of the package in the file `path` (UTF-8 on Windows, the system's bytes
// elsewhere), read again: true when the package still holds it as it was read (`size` bytes of
// CRC-32 `crc`) and it inflates whole. The part is found by its exact name. With `limit` below
// `size`, only the first `limit` bytes are read (and the CRC-32 is not checked).
bool read_package_part(const char* path, const std::string& name, std::uint64_t size,
                       std::uint32_t crc, std::string* out,
                       std::uint64_t limit = UINT64_MAX);

// Reads `n` bytes of a package file from `offset`: fewer at its end, none when it cannot be read.
using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t n)>;

// The part read again at its place (`part.place.known`) through `read`: true when the file
// there still holds the part's local header, and its bytes inflate whole to `part.size` bytes
// of CRC-32 `part.crc`. With `limit` below the size, only the first `limit` bytes are read
// (and the CRC-32 is not checked).
// A whole read sets *deflated_crc (may be null) to the CRC-32 of the deflated data read.
bool read_part_at(const Part& part, const ReadAt& read, std::string* out,
                  std::uint64_t limit = UINT64_MAX, std::uint32_t* deflated_crc = nullptr);
// The part's deflated data as its package keeps it (`part.place.method` 8), read at its place:
// true when the local header there is still the part's and the data is still that of CRC-32
// `deflated_crc`, as a whole read found it.
bool read_deflated_at(const Part& part, const ReadAt& read, std::uint32_t deflated_crc,
                      std::string* out);

// Bytes from the start of a file that say whether it is a compound file (an old .doc, an
// encrypted package): the one kind of file whose refusal or conversion a batch learns before
// opening its documents.
constexpr std::size_t kCompoundSignatureSize = 8;
bool starts_as_compound_file(std::string_view first_bytes);

// Bytes from the start of a file that say whether it can be a package at all: a zip or a
// compound file. open_docx refuses any other file as NotZip on these bytes alone, so that a
// caller may refuse a large file without reading it whole.
constexpr std::size_t kPackageSignatureSize = kCompoundSignatureSize;
bool starts_as_package(std::string_view first_bytes);

} // namespace velmora::docx
