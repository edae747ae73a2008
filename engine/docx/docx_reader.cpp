// open_docx: from the package's bytes to the compact model. The main part is found through
// _rels/.rels, parsed once, walked once, and dropped; only texts, the table grid, the
// relationships and the picture parts' bytes remain.

#include "docx_reader.h"

#include <unordered_map>

#include "compound_file.h"
#include "detail.h"
#include "part_names.h"
#include "relationship_types.h"

namespace velmora::docx {

// The index holds positions rather than pointers, so it stays valid while the vector grows. An
// unknown id gives nullptr.
const Relationship* Document::relationship(std::string_view id) const {
    const auto it = relationship_index.find(std::string(id));
    return it == relationship_index.end() ? nullptr : &relationships[it->second];
}

bool Relationship::points_at_picture() const {
    return opc::is_picture_relationship(type);
}

// A negative part marks a relationship with no part kept for it, such as an external target or a
// picture that could not be read. The pointer refers into parts, so adding parts can invalidate
// it.
const Part* Document::target_part(const Relationship& rel) const {
    if (rel.part < 0 || static_cast<std::size_t>(rel.part) >= parts.size()) {
        return nullptr;
    }
    return &parts[static_cast<std::size_t>(rel.part)];
}

namespace {

using namespace detail;

// The caller rules out NotCompound first, so the default branch only meets compound files that are
// not Word's.
Error compound_file_error(CompoundKind kind) {
    switch (kind) {
    case CompoundKind::EncryptedPackage:
    case CompoundKind::WordBinaryLocked:
        return {OpenStatus::Encrypted, "文件已加密（受密码保护），请先在 Word 中取消密码后另存"};
    case CompoundKind::WordBinary:
        return {OpenStatus::LegacyWord,
                "这是旧版 .doc 文件，需要安装 LibreOffice 才能读取（或在 Word 中另存为 .docx）"};
    default:
        return {OpenStatus::NotWord, "不是 Word 文档（文件是其他程序的复合文档）"};
    }
}

// Takes the first relationship of the main document type. An empty result has two forms: with
// error set when a read or size check refused, and with error untouched when the relationship's
// target resolves to nothing. The caller has to tell them apart.
std::string main_part_name(Package& package, Error* error) {
    const std::string package_rels = opc::rels_of("");
    std::string rels;
    if (package.has(package_rels)) {
        std::vector<RawRelationship> raw;
        if (!package.read(package_rels, &rels, error) ||
            !xml_tree_fits(rels, package.limits(), package_rels, error)) {
            return {};
        }
        // Relationships that don't parse fall through to the usual name below, whereas a part that
        // can't be read or is over a limit has already ended the search.
        if (parse_relationships(rels, &raw)) {
            for (const RawRelationship& r : raw) {
                if (opc::is_main_document_relationship(r.type)) {
                    return opc::resolve_target("", r.target);
                }
            }
        }
    }
    // Packages without a usable package relationship: Word itself still opens the usual name.
    if (package.has("word/document.xml")) {
        return "word/document.xml";
    }
    refuse(error, OpenStatus::NotWord, "不是 Word 文档（缺少主文档部件 word/document.xml）");
    return {};
}

bool read_main_part(Package& package, const std::string& name, Document* out,
                    std::vector<std::string>* header_footer_ids, Error* error) {
    // One buffer per thread, kept between documents: loading a folder then reuses the same
    // memory instead of asking the system for fresh pages for every main part.
    thread_local std::string xml;
    // Runs on every return path, failures included. It goes by capacity, not size, because a small
    // document may follow a huge one: a 20 MiB buffer is given back, a 5 MiB one is kept. Being
    // declared before doc, it is destroyed after it, so the tree parsed in place goes before its
    // text.
    struct Release {
        std::string& buffer;
        ~Release() {
            if (buffer.capacity() > (16u << 20)) {
                std::string().swap(buffer); // don't keep a huge document's buffer for good
            }
        }
    } release{xml};
    pugi::xml_document doc;
    if (!package.read(name, &xml, error) || !parse_part(xml, package.limits(), name, &doc, error)) {
        return false;
    }
    return read_body(doc, package.limits(), out, header_footer_ids, error);
}

} // namespace

// Parses in place, so xml is overwritten and has to outlive doc unchanged. The tree limits are
// checked before pugixml builds any nodes.
bool detail::parse_part(std::string& xml, const Limits& limits, const std::string& name,
                        pugi::xml_document* doc, Error* error) {
    if (!xml_tree_fits(xml, limits, name, error)) {
        return false;
    }
    // Must be decided before parsing, because the in-place parse overwrites the raw text this
    // check scans.
    const bool rewrite = names_need_rewriting(xml);
    // A run's text may be a single space, which pugixml drops unless asked to keep it.
    const unsigned options =
        pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed =
        doc->load_buffer_inplace(xml.data(), xml.size(), options, pugi::encoding_auto);
    if (!parsed) {
        return refuse(error, OpenStatus::BadXml,
                      std::string("文档内容已损坏（XML 错误：") + parsed.description() + "，位置 " +
                          std::to_string(parsed.offset) + "）");
    }
    if (rewrite) {
        rewrite_names(*doc);
    }
    return true;
}

namespace {

// False means the whole document is refused. A main part without relationships is normal and
// returns true with none recorded.
bool read_relationships(Package& package, const std::string& main_part, PictureParts pictures,
                        Document* out, Error* error) {
    const std::string rels_name = opc::rels_of(main_part);
    if (!package.has(rels_name)) {
        return true;
    }
    std::string xml;
    if (!package.read(rels_name, &xml, error) ||
        !xml_tree_fits(xml, package.limits(), rels_name, error)) {
        return false;
    }
    std::vector<RawRelationship> raw;
    if (!parse_relationships(xml, &raw)) {
        return true; // damaged relationships cost the document its pictures, not its text
    }
    xml.clear();
    xml.shrink_to_fit();
    // Needed before the loop, which asks for each kept part's content type.
    if (!package.load_content_types(error)) {
        return false;
    }
    std::unordered_map<std::string, int> parts_by_name;
    out->relationships.reserve(raw.size());
    for (RawRelationship& r : raw) {
        // The target mode is not moved out here, so the next line can still read it.
        Relationship rel{std::move(r.id), std::move(r.type), std::move(r.target), -1};
        const bool external = r.target_mode == "External";
        if (!external && opc::is_picture_relationship(rel.type)) {
            const std::string name = opc::resolve_target(main_part, rel.target);
            if (!name.empty()) {
                // Names are matched ignoring ASCII case, so relationships to media/Image1.png and
                // media/image1.PNG share one Part, read once and counted once against the total
                // size limit.
                const std::string key = opc::ascii_lower(name);
                const auto known = parts_by_name.find(key);
                if (known != parts_by_name.end()) {
                    rel.part = known->second;
                } else if (package.has(name)) {
                    Part part;
                    std::string data;
                    // A local error keeps one unreadable picture from leaving its message in the
                    // document's error; only TooLarge is passed on.
                    Error part_error;
                    // Kept inflates the bytes into memory; otherwise check only records size,
                    // CRC-32 and place from the zip directory.
                    const bool readable =
                        pictures == PictureParts::Kept
                            ? package.read(name, &data, &part_error)
                            : package.check(name, &part, &part_error);
                    if (readable) {
                        if (pictures == PictureParts::Kept) {
                            // The size is taken before data is moved away.
                            part.size = data.size();
                            part.bytes = std::make_shared<const std::string>(std::move(data));
                        }
                        part.name = name;
                        part.content_type = package.content_type(name);
                        // The index is the count before the push: with two parts stored, the new
                        // one becomes 2.
                        rel.part = static_cast<int>(out->parts.size());
                        out->parts.push_back(std::move(part));
                    } else if (part_error.status == OpenStatus::TooLarge) {
                        *error = part_error; // a size cap is a refusal of the whole package
                        return false;
                    }
                    // Failures are remembered too, as -1, so further references to a damaged
                    // picture don't read it again.
                    parts_by_name.emplace(key, rel.part);
                }
            }
        }
        // Has to come before the push, which moves rel.id away and changes the size used as
        // position. With duplicate ids, emplace keeps the first.
        out->relationship_index.emplace(rel.id, out->relationships.size());
        out->relationships.push_back(std::move(rel));
    }
    return true;
}

std::shared_ptr<Document> open_package(std::string_view bytes, const Limits& limits,
                                       PictureParts pictures, Error* error) {
    if (bytes.empty()) {
        refuse(error, OpenStatus::Empty, "文件为空");
        return nullptr;
    }
    if (!starts_as_package(bytes)) {
        refuse(error, OpenStatus::NotZip, kNotZipText);
        return nullptr;
    }
    // Compound files are sorted out before libzip sees the bytes, so encrypted and old .doc files
    // get their own messages.
    if (const CompoundKind kind = inspect_compound(bytes); kind != CompoundKind::NotCompound) {
        *error = compound_file_error(kind);
        return nullptr;
    }
    Package package;
    if (!package.open(bytes, limits, error)) {
        return nullptr;
    }
    const std::string main_part = main_part_name(package, error);
    if (main_part.empty()) {
        // Only the case where the main relationship's target resolved to nothing arrives without a
        // text; an earlier, more exact message is kept.
        if (error->text.empty()) {
            refuse(error, OpenStatus::NotWord, "不是 Word 文档（找不到主文档部件）");
        }
        return nullptr;
    }
    auto doc = std::make_shared<Document>();
    std::vector<std::string> header_footer_ids;
    // The order matters: read_main_part collects the header and footer ids that the last step
    // takes. Any failure drops the partly filled document.
    if (!read_main_part(package, main_part, doc.get(), &header_footer_ids, error) ||
        !read_relationships(package, main_part, pictures, doc.get(), error) ||
        !read_headers_footers(package, main_part, header_footer_ids, doc.get(), error)) {
        return nullptr;
    }
    doc->paragraphs.shrink_to_fit();
    doc->tables.shrink_to_fit();
    return doc;
}

} // namespace

OpenResult open_docx(std::string_view bytes, const Limits& limits, PictureParts pictures) {
    Error error;
    OpenResult result;
    result.document = open_package(bytes, limits, pictures, &error);
    // A null document is the sign of failure; status and error are set only then.
    if (!result.document) {
        result.status = error.status;
        // Error texts quote part names, which are whatever bytes the package holds.
        result.error = clean_text(error.text);
    }
    return result;
}

} // namespace velmora::docx
