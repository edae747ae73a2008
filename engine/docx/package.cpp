// The zip layer: opening from memory, size caps against zip bombs, [Content_Types].xml and
// relationship parts.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <zip.h>

#include "detail.h"

namespace velmora::docx::detail {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string mib(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// Local name of an element or attribute, whatever its prefix: package parts are flat and
// always use their own fixed namespaces.
std::string_view local_name(const char* name) {
    std::string_view n(name);
    const std::size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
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

std::string percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

Package::~Package() {
    if (zip_) {
        zip_discard(zip_); // also frees the source
    } else if (source_) {
        zip_source_free(source_);
    }
}

bool Package::open(std::string_view bytes, const Limits& limits, std::string* error) {
    limits_ = limits;
    zip_error_t ze;
    zip_error_init(&ze);
    source_ = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (!source_) {
        *error = "无法读取文件内容";
        zip_error_fini(&ze);
        return false;
    }
    zip_ = zip_open_from_source(source_, ZIP_RDONLY, &ze);
    if (!zip_) {
        const int code = zip_error_code_zip(&ze);
        const bool starts_like_zip = bytes.size() >= 4 && bytes.substr(0, 4) == "PK\x03\x04";
        *error = code == ZIP_ER_NOZIP && !starts_like_zip
                     ? "不是有效的 Word 文档（不是 zip 压缩包）"
                     : "文件已损坏（zip 压缩包不完整或结构无效）";
        zip_error_fini(&ze);
        return false; // the destructor frees source_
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
                *error = "文件解压后超过 " + mib(limits_.max_total_size) + "，不予读取";
                return false;
            }
        }
    }
    return true;
}

std::int64_t Package::locate(const std::string& name) const {
    zip_int64_t idx = zip_name_locate(zip_, name.c_str(), 0);
    if (idx < 0) {
        idx = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
    }
    return idx;
}

bool Package::has(const std::string& name) const {
    return locate(name) >= 0;
}

bool Package::read(const std::string& name, std::string* out, std::string* error, bool* too_large) {
    bool refused = false;
    const bool ok = read_part(name, out, error, &refused);
    if (too_large) {
        *too_large = refused;
    }
    return ok;
}

bool Package::read_part(const std::string& name, std::string* out, std::string* error,
                        bool* too_large) {
    const std::int64_t idx = locate(name);
    if (idx < 0) {
        *error = "缺少部件 " + name;
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(idx), 0, &st) != 0) {
        *error = "文件已损坏（无法读取部件 " + name + "）";
        return false;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        *error = "文件已加密（部件 " + name + " 受密码保护）";
        return false;
    }
    const std::uint64_t declared = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    if (declared > limits_.max_part_size) {
        *too_large = true;
        *error = "部件 " + name + " 解压后超过 " + mib(limits_.max_part_size) + "，不予读取";
        return false;
    }
    zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(idx), 0);
    if (!f) {
        *error = "文件已损坏（无法打开部件 " + name + "）";
        return false;
    }
    // Inflate straight into the output; the declared size may lie, so a full buffer is probed
    // for more and the part refused once it passes the cap.
    out->resize(static_cast<std::size_t>(declared));
    std::size_t filled = 0;
    bool ok = true;
    const auto fail = [&](bool size_cap) {
        *too_large = size_cap;
        *error = size_cap
                     ? "部件 " + name + " 解压后超过 " + mib(limits_.max_part_size) + "，不予读取"
                     : "文件已损坏（部件 " + name + " 无法解压）";
        ok = false;
    };
    while (ok) {
        if (filled < out->size()) {
            const zip_int64_t got = zip_fread(f, out->data() + filled, out->size() - filled);
            if (got < 0) {
                fail(false);
            } else if (got == 0) {
                break;
            } else {
                filled += static_cast<std::size_t>(got);
            }
            continue;
        }
        char probe;
        const zip_int64_t more = zip_fread(f, &probe, 1);
        if (more < 0) {
            fail(false);
        } else if (more == 0) {
            break;
        } else if (filled + 1 > limits_.max_part_size) {
            fail(true);
        } else {
            const std::uint64_t grown = std::max<std::uint64_t>(filled * 2, 64 * 1024);
            out->resize(static_cast<std::size_t>(std::min(grown, limits_.max_part_size)));
            (*out)[filled++] = probe;
        }
    }
    out->resize(filled);
    zip_fclose(f);
    if (!ok) {
        out->clear();
        out->shrink_to_fit();
        return false;
    }
    read_total_ += out->size();
    if (read_total_ > limits_.max_total_size) {
        *too_large = true;
        *error = "文件解压后超过 " + mib(limits_.max_total_size) + "，不予读取";
        return false;
    }
    return true;
}

bool Package::load_content_types(std::string* error) {
    std::string xml;
    if (!has("[Content_Types].xml")) {
        return true; // content types stay empty; pictures still load
    }
    if (!read("[Content_Types].xml", &xml, error)) {
        return false;
    }
    pugi::xml_document doc;
    if (!parse_flat(xml, &doc)) {
        return true; // a damaged list of types only costs the pictures their content type
    }
    for (pugi::xml_node node : doc.document_element().children()) {
        const std::string_view local = local_name(node.name());
        if (local == "Override") {
            std::string part = attribute(node, "PartName").value();
            if (!part.empty() && part[0] == '/') {
                part.erase(0, 1);
            }
            overrides_.emplace_back(lower(part), attribute(node, "ContentType").value());
        } else if (local == "Default") {
            defaults_.emplace_back(lower(attribute(node, "Extension").value()),
                                   attribute(node, "ContentType").value());
        }
    }
    return true;
}

std::string Package::content_type(const std::string& name) const {
    const std::string key = lower(name);
    for (const auto& [part, type] : overrides_) {
        if (part == key) {
            return type;
        }
    }
    const std::size_t slash = key.rfind('/');
    const std::size_t dot = key.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string ext = key.substr(dot + 1);
        for (const auto& [e, type] : defaults_) {
            if (e == ext) {
                return type;
            }
        }
    }
    return {};
}

std::string resolve_target(std::string_view source_part, std::string_view target) {
    std::string decoded = percent_decode(target);
    std::replace(decoded.begin(), decoded.end(), '\\', '/');
    if (decoded.find("://") != std::string::npos) {
        return {};
    }
    std::string path;
    if (!decoded.empty() && decoded[0] == '/') {
        path = decoded.substr(1);
    } else {
        const std::size_t slash = source_part.rfind('/');
        if (slash != std::string_view::npos) {
            path.assign(source_part.substr(0, slash + 1));
        }
        path += decoded;
    }
    // Normalise "." and ".."; a target that climbs above the package root has no part.
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string seg = path.substr(start, end - start);
        if (seg == "..") {
            if (segments.empty()) {
                return {};
            }
            segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& seg : segments) {
        if (!out.empty()) {
            out += '/';
        }
        out += seg;
    }
    return out;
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
