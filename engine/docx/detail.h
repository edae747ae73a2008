#pragma once
// Internals of the reader, shared between its source files and its tests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "content_types.h"
#include "docx_reader.h"

namespace velmora::docx::detail {

// A refusal on its way out of the reader: its kind and its text.
struct Error {
    OpenStatus status = OpenStatus::Ok;
    std::string text;
};

// Sets *error and gives false, so that a refusal is one statement.
inline bool refuse(Error* error, OpenStatus status, std::string text) {
    *error = {status, std::move(text)};
    return false;
}

// The refusal of a file that is neither a zip nor a compound file.
inline constexpr const char* kNotZipText = "不是有效的 Word 文档（不是 zip 压缩包）";

// Appends UTF-8 as UTF-16; malformed sequences become U+FFFD.
void append_utf8(std::u16string& out, std::string_view utf8);
// Well-formed UTF-8 without control characters, for texts that quote names from a package:
// malformed bytes and controls become U+FFFD.
std::string clean_text(std::string_view s);

enum class Walk { Into, Over, Stop };

// Calls f(node) for every element below `root` (not `root` itself) in document order, without
// recursion, so that deeply nested hostile XML cannot exhaust the stack. f answers whether to
// go into the element's children, to pass over them, or to stop the walk.
template <class F> void for_each_descendant(pugi::xml_node root, F&& f) {
    pugi::xml_node node = root.first_child();
    while (node) {
        Walk next = Walk::Into;
        if (node.type() == pugi::node_element) {
            next = f(node);
            if (next == Walk::Stop) {
                return;
            }
        }
        if (next == Walk::Into && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == root) {
            return;
        }
        node = node.next_sibling();
    }
}

// Memory the XML tree of this text would take, in bytes, counted before parsing.
std::uint64_t estimated_tree_size(std::string_view xml);
// Whether that fits the limit; otherwise refuses the package, naming the part.
bool xml_tree_fits(std::string_view xml, const Limits& limits, const std::string& part,
                   Error* error);

// Whether a part's namespace bindings (read from its raw text, before parsing) differ from the
// canonical prefixes of ooxml_names.h, so that its names must be rewritten after parsing.
bool names_need_rewriting(std::string_view raw);
// Rewrites element and attribute names to the canonical prefixes, by namespace URI.
void rewrite_names(pugi::xml_document& doc);

// An entry of a zip's central directory, as far as reading the entry again at its place needs.
struct DirectoryEntry {
    std::string_view name;
    std::uint64_t header = 0; // the local header's offset
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
};

// The central directory of the zip held in `zip`, in its order; empty when it is not one read
// here (ZIP64, or an end record that is not the file's last bytes): its parts are then found
// by name when they are read again.
std::vector<DirectoryEntry> read_central_directory(std::string_view zip);
// Where the entry lies, when its local header is there, names it, and is followed by its
// compressed bytes, stored or deflated and not encrypted.
std::optional<PartPlace> place_in(std::string_view zip, const DirectoryEntry& entry);

// Reading of one part of a zip package with size limits.
class Package {
public:
    Package() = default;
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    ~Package();

    // Opens the zip held in `bytes` (not copied: it must outlive the package).
    bool open(std::string_view bytes, const Limits& limits, Error* error);
    bool has(const std::string& name) const;
    // Reads a part by name (exact, then ignoring case). Fails on a missing, damaged,
    // encrypted or oversized part.
    bool read(const std::string& name, std::string* out, Error* error);
    // A part's size, CRC-32 and place in `part`, as the zip's directory gives them, without
    // reading it: refuses what `read` would refuse before inflating (encrypted, declared over
    // the caps), and leaves damaged bytes to whoever reads the part.
    bool check(const std::string& name, Part* part, Error* error);
    std::string content_type(const std::string& name) const; // needs load_content_types
    bool load_content_types(Error* error);
    const Limits& limits() const { return limits_; }

private:
    std::int64_t locate(const std::string& name) const;

    PartPlace place_of(std::int64_t index, const struct zip_stat& st) const;

    std::string_view bytes_;
    struct zip* zip_ = nullptr;
    struct zip_source* source_ = nullptr;
    Limits limits_;
    std::uint64_t read_total_ = 0;
    // Entry names lower-cased, built at the first lookup that needs to ignore case.
    mutable bool names_indexed_ = false;
    mutable std::unordered_map<std::string, std::int64_t> lower_names_;
    // The central directory as read here, at the first part whose place is asked for.
    mutable bool directory_read_ = false;
    mutable std::vector<DirectoryEntry> directory_;
    opc::ContentTypes content_types_;
};

struct RawRelationship {
    std::string id, type, target, target_mode;
};
bool parse_relationships(const std::string& xml, std::vector<RawRelationship>* out);

// What the body walk met on its way, so that the passes that only some documents need run
// only for those.
struct BodyNotes {
    bool form_fields = false; // a content control or a legacy form field may be in the body
    // When set, the text boxes met in runs (w:txbxContent, outermost ones) are added here.
    std::vector<pugi::xml_node>* text_boxes = nullptr;
};

// Fills paragraphs, tables, form fields and text boxes from the parsed main part, and gives
// the relationship ids of the headers and footers its sections reference, in section order.
// Fails when it has no w:body, and when its tables list more positions than the limit allows.
bool read_body(const pugi::xml_document& doc, const Limits& limits, Document* out,
               std::vector<std::string>* header_footer_ids, Error* error);

// Adds the outermost text boxes below one child of a run (a drawing, a VML picture or an
// alternate content, of which only the DrawingML choice) to `boxes`.
void note_text_boxes(pugi::xml_node run_child, std::vector<pugi::xml_node>& boxes);
// Reads text boxes into `out`: each box's paragraphs, its nested boxes after the paragraph that
// holds them, and their form fields.
void read_text_boxes(const std::vector<pugi::xml_node>& boxes, Story* out);
// Reads the header and footer parts the ids name into doc->headers_footers, each part once.
// A part that cannot be read is passed over; a part over the size limits refuses the package.
bool read_headers_footers(Package& package, const std::string& main_part,
                          const std::vector<std::string>& ids, Document* doc, Error* error);

// A paragraph's text and runs: the text of every run reached through the run wrappers.
void append_paragraph_text(pugi::xml_node paragraph, std::u16string& text,
                           std::vector<std::string>* drawings, BodyNotes* notes = nullptr);
// The text of one child of a run (w:t, w:tab, w:br, ...); false for a child that gives none.
bool append_run_item(pugi::xml_node item, std::u16string& text);

// What the tables of one part may still list: positions, and text repeated at more than one
// position (Limits::max_table_positions, Limits::max_repeated_text).
struct TableBudget {
    std::uint64_t positions_left = 0;
    std::uint64_t repeated_text_left = 0;
    bool exceeded = false; // the positions ran out: the part is refused
};

// Reads one table, listing at most budget->positions_left positions and counting them off; a
// table that needs more stops early with the positions at 0 and budget->exceeded set. A cell
// repeated past budget->repeated_text_left is listed as a cell holding kRepeatCutMarker.
Table read_table(pugi::xml_node tbl, TableBudget* budget, BodyNotes* notes = nullptr);

// Whether anything below `node` is a content control or a legacy form field.
bool contains_form_fields(pugi::xml_node node);
// Adds the content controls and legacy form fields below `container` (the body, a text box, a
// header) to the lists, passing over text boxes within it.
void read_form_fields(pugi::xml_node container, std::vector<ContentControl>* controls,
                      std::vector<LegacyFormField>* fields);
// Parses a part's XML in place (names rewritten to the canonical prefixes where needed), after
// checking that its tree fits the limits.
bool parse_part(std::string& xml, const Limits& limits, const std::string& name,
                pugi::xml_document* doc, Error* error);

} // namespace velmora::docx::detail
