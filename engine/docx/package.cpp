// The zip layer: opening from memory, size caps against zip bombs, [Content_Types].xml and
// relationship parts.

#include <algorithm>
#include <cstring>
#include <string>

#include <zip.h>

#include "detail.h"
#include "part_names.h"

namespace velmora::docx::detail {
namespace {

using opc::ascii_lower;
using opc::local_name;

std::string mib(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_attribute a : node.attributes()) {
        if (local_name(a.name()) == local) {
            return a;
        }
    }
    return {};
}

bool parse_flat(const std::string& xml, pugi::xml_document* doc) {
    return static_cast<bool>(doc->load_buffer(xml.data(), xml.size(), pugi::parse_default));
}

} // namespace

Package::~Package() {
    if (zip_) {
        zip_discard(zip_); // also frees the source
    } else if (source_) {
        zip_source_free(source_);
    }
}

bool Package::open(std::string_view bytes, const Limits& limits, Error* error) {
    limits_ = limits;
    bytes_ = bytes;
    zip_error_t ze;
    zip_error_init(&ze);
    source_ = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (!source_) {
        zip_error_fini(&ze);
        return refuse(error, OpenStatus::Damaged, "无法读取文件内容");
    }
    zip_ = zip_open_from_source(source_, ZIP_RDONLY, &ze);
    if (!zip_) {
        const int code = zip_error_code_zip(&ze);
        const bool starts_like_zip = bytes.size() >= 4 && bytes.substr(0, 4) == "PK\x03\x04";
        zip_error_fini(&ze);
        // The destructor frees source_.
        if (code == ZIP_ER_NOZIP && !starts_like_zip) {
            return refuse(error, OpenStatus::NotZip, kNotZipText);
        }
        return refuse(error, OpenStatus::Damaged, "文件已损坏（zip 压缩包不完整或结构无效）");
    }
    zip_error_fini(&ze);

    // Refuse a package whose parts together would inflate beyond the limit before reading any.
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE)) {
            total += st.size;
            if (total > limits_.max_total_size) {
                return refuse(error, OpenStatus::TooLarge,
                              "文件解压后超过 " + mib(limits_.max_total_size) + "，不予读取");
            }
        }
    }
    return true;
}

std::int64_t Package::locate(const std::string& name) const {
    const zip_int64_t idx = zip_name_locate(zip_, name.c_str(), 0);
    if (idx >= 0) {
        return idx;
    }
    // libzip looks names up ignoring case by walking every entry; a package with thousands of
    // entries and thousands of references to missing parts would make that quadratic.
    if (!names_indexed_) {
        names_indexed_ = true;
        const zip_int64_t n = zip_get_num_entries(zip_, 0);
        lower_names_.reserve(static_cast<std::size_t>(n));
        for (zip_int64_t i = 0; i < n; ++i) {
            if (const char* entry = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0)) {
                lower_names_.emplace(ascii_lower(entry), i); // the first of equal names wins
            }
        }
    }
    const auto it = lower_names_.find(ascii_lower(name));
    return it == lower_names_.end() ? -1 : it->second;
}

bool Package::has(const std::string& name) const {
    return locate(name) >= 0;
}

namespace {

// Reads what is left of an entry without keeping it; gives how many bytes there were, or
// stops counting once they pass `limit`. Negative on a damaged entry.
std::int64_t count_rest(zip_file_t* f, std::uint64_t limit) {
    char scratch[64 * 1024];
    std::uint64_t total = 0;
    while (total <= limit) {
        const zip_int64_t got = zip_fread(f, scratch, sizeof scratch);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(got);
    }
    return static_cast<std::int64_t>(total);
}

// What an entry can hold at most, judged from its compressed bytes: deflate inflates no more
// than about 1032 bytes per byte, a stored entry holds its own bytes. A declared size beyond
// that is a lie and is given no memory.
std::uint64_t plausible_size(const zip_stat_t& st, std::uint64_t declared) {
    if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) {
        return declared;
    }
    if (st.comp_method == ZIP_CM_STORE) {
        return std::min<std::uint64_t>(declared, st.comp_size);
    }
    if (st.comp_method == ZIP_CM_DEFLATE) {
        return std::min<std::uint64_t>(declared, st.comp_size * 1032 + 1024);
    }
    return declared;
}

// The output grows in steps, so that a size read from the headers costs memory only once the
// inflated bytes arrive.
constexpr std::uint64_t kFirstStep = 16u << 20;

} // namespace

bool Package::read(const std::string& name, std::string* out, Error* error) {
    const std::int64_t idx = locate(name);
    if (idx < 0) {
        return refuse(error, OpenStatus::Damaged, "缺少部件 " + name);
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(idx), 0, &st) != 0) {
        return refuse(error, OpenStatus::Damaged, "文件已损坏（无法读取部件 " + name + "）");
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        return refuse(error, OpenStatus::Encrypted, "文件已加密（部件 " + name + " 受密码保护）");
    }
    const std::uint64_t cap = limits_.max_part_size;
    const std::uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    const auto refuse_size = [&] {
        return refuse(error, OpenStatus::TooLarge,
                      "部件 " + name + " 解压后超过 " + mib(cap) + "，不予读取");
    };
    const auto damaged = [&] {
        out->clear();
        return refuse(error, OpenStatus::Damaged, "文件已损坏（部件 " + name + " 无法解压）");
    };
    if (declared > cap) {
        return refuse_size();
    }
    zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(idx), 0);
    if (!f) {
        return refuse(error, OpenStatus::Damaged, "文件已损坏（无法打开部件 " + name + "）");
    }
    // Inflate straight into the output, trusting the headers only as far as the compressed
    // bytes make plausible. More bytes than the headers say are counted, not kept: a part
    // over the cap is then refused without holding it, one within is read again at its size.
    const std::uint64_t expected = plausible_size(st, declared);
    // Address space for all of it at once (untouched pages cost no memory, and growing never
    // copies); the size, which the string fills with zeros, follows the bytes as they come.
    out->reserve(static_cast<std::size_t>(expected));
    std::uint64_t size = std::min(expected, kFirstStep);
    out->resize(static_cast<std::size_t>(size));
    std::uint64_t filled = 0;
    std::int64_t real_size = -1; // set when the part turned out larger than its headers
    while (true) {
        if (filled < size) {
            const zip_int64_t got = zip_fread(f, out->data() + filled, size - filled);
            if (got < 0) {
                zip_fclose(f);
                return damaged();
            }
            if (got == 0) {
                break;
            }
            filled += static_cast<std::uint64_t>(got);
            continue;
        }
        if (size < expected) {
            size = std::min(expected, size * 2);
            out->resize(static_cast<std::size_t>(size));
            continue;
        }
        const std::int64_t rest = count_rest(f, cap - filled);
        if (rest < 0) {
            zip_fclose(f);
            return damaged();
        }
        if (rest > 0) {
            real_size = static_cast<std::int64_t>(filled) + rest;
        }
        break;
    }
    zip_fclose(f);
    if (real_size > static_cast<std::int64_t>(cap)) {
        out->clear();
        out->shrink_to_fit();
        return refuse_size();
    }
    if (real_size >= 0) {
        f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(idx), 0);
        if (!f) {
            return damaged();
        }
        out->resize(static_cast<std::size_t>(real_size));
        const zip_int64_t got = zip_fread(f, out->data(), static_cast<zip_uint64_t>(real_size));
        zip_fclose(f);
        if (got != real_size) {
            return damaged();
        }
        filled = static_cast<std::uint64_t>(real_size);
    }
    out->resize(static_cast<std::size_t>(filled));
    if (size - filled > (1u << 20)) {
        out->shrink_to_fit(); // the headers promised far more than came
    }
    read_total_ += out->size();
    if (read_total_ > limits_.max_total_size) {
        return refuse(error, OpenStatus::TooLarge,
                      "文件解压后超过 " + mib(limits_.max_total_size) + "，不予读取");
    }
    return true;
}

bool Package::check(const std::string& name, Part* part, Error* error) {
    const std::int64_t idx = locate(name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (idx < 0 || zip_stat_index(zip_, static_cast<zip_uint64_t>(idx), 0, &st) != 0) {
        return refuse(error, OpenStatus::Damaged, "文件已损坏（无法读取部件 " + name + "）");
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        return refuse(error, OpenStatus::Encrypted, "文件已加密（部件 " + name + " 受密码保护）");
    }
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC)) {
        return refuse(error, OpenStatus::Damaged, "文件已损坏（部件 " + name + " 无法解压）");
    }
    // The directory's size and CRC-32 are taken on trust: every reading of the part checks
    // them (read_part_at, read_package_part) and gives nothing when the bytes disagree, so a
    // damaged part keeps its place among the pictures and fails where it is shown. Inflating
    // it here only to drop the bytes would cost as much as that reading itself.
    const std::uint64_t cap = limits_.max_part_size;
    if (st.size > cap) {
        return refuse(error, OpenStatus::TooLarge,
                      "部件 " + name + " 解压后超过 " + mib(cap) + "，不予读取");
    }
    part->size = st.size;
    part->crc = st.crc;
    part->place = place_of(idx, st);
    read_total_ += part->size;
    if (read_total_ > limits_.max_total_size) {
        return refuse(error, OpenStatus::TooLarge,
                      "文件解压后超过 " + mib(limits_.max_total_size) + "，不予读取");
    }
    return true;
}

PartPlace Package::place_of(std::int64_t index, const zip_stat_t& st) const {
    if (!directory_read_) {
        directory_read_ = true;
        directory_ = read_central_directory(bytes_);
    }
    // The directory read here must be the one libzip read, entry for entry.
    const auto i = static_cast<std::size_t>(index);
    const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
    const zip_uint64_t needed =
        ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_SIZE;
    if (directory_.size() != static_cast<std::size_t>(zip_get_num_entries(zip_, 0)) || !name ||
        (st.valid & needed) != needed) {
        return {};
    }
    const DirectoryEntry& e = directory_[i];
    if (e.name != name || e.compressed_size != st.comp_size || e.size != st.size ||
        e.crc != st.crc || e.method != st.comp_method) {
        return {};
    }
    return place_in(bytes_, e).value_or(PartPlace{});
}

bool Package::load_content_types(Error* error) {
    const std::string name = opc::kContentTypesPart;
    std::string xml;
    if (!has(name)) {
        return true; // content types stay empty; pictures still load
    }
    if (!read(name, &xml, error) || !xml_tree_fits(xml, limits_, name, error)) {
        return false;
    }
    pugi::xml_document doc;
    if (!parse_flat(xml, &doc)) {
        return true; // a damaged list of types only costs the pictures their content type
    }
    for (pugi::xml_node node : doc.document_element().children()) {
        const std::string_view local = local_name(node.name());
        if (local == "Override") {
            content_types_.add_override(attribute(node, "PartName").value(),
                                        attribute(node, "ContentType").value());
        } else if (local == "Default") {
            content_types_.add_default(attribute(node, "Extension").value(),
                                       attribute(node, "ContentType").value());
        }
    }
    return true;
}

std::string Package::content_type(const std::string& name) const {
    return content_types_.of(name);
}

bool parse_relationships(const std::string& xml, std::vector<RawRelationship>* out) {
    pugi::xml_document doc;
    if (!parse_flat(xml, &doc)) {
        return false;
    }
    for (pugi::xml_node node : doc.document_element().children()) {
        if (local_name(node.name()) != "Relationship") {
            continue;
        }
        out->push_back({attribute(node, "Id").value(), attribute(node, "Type").value(),
                        attribute(node, "Target").value(), attribute(node, "TargetMode").value()});
    }
    return true;
}

} // namespace velmora::docx::detail

namespace velmora::docx {

bool read_package_part(const char* path, const std::string& name, std::uint64_t size,
                       std::uint32_t crc, std::string* out, std::uint64_t limit) {
    int code = 0;
    zip_t* za = zip_open(path, ZIP_RDONLY, &code);
    if (!za) {
        return false;
    }
    bool ok = false;
    zip_int64_t idx = zip_name_locate(za, name.c_str(), 0);
    if (idx < 0) {
        idx = zip_name_locate(za, name.c_str(), ZIP_FL_NOCASE);
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (idx >= 0 && zip_stat_index(za, static_cast<zip_uint64_t>(idx), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_CRC) && st.size == size &&
        st.crc == crc) {
        if (zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(idx), 0)) {
            const std::uint64_t wanted = std::min(size, limit);
            out->resize(static_cast<std::size_t>(wanted));
            char extra = 0;
            ok = zip_fread(f, out->data(), wanted) == static_cast<zip_int64_t>(wanted) &&
                 // the end, where libzip checks the CRC-32
                 (wanted < size || zip_fread(f, &extra, 1) == 0);
            zip_fclose(f);
        }
    }
    zip_discard(za);
    if (!ok) {
        out->clear();
    }
    return ok;
}

} // namespace velmora::docx
