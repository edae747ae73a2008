/*
 * Works out the names by which package parts are found: their lower-case form, their relationships
 * part and the part a target points at. The functions work on bytes and share no state.
 * resolve_target decodes the target, joins it to the source part's folder and folds the segments;
 * it keeps the letter case, so comparing its result still needs ascii_lower.
 */
#include "part_names.h"

#include <vector>

namespace velmora::opc {
namespace {

// Gives -1 for a character that is no hex digit; percent_decode tests for that before it combines
// two digits.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Without two hex digits after it, a '%' is copied as it stands. %5C gives 5 * 16 + 12 =
        // 92, a backslash.
        if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
            hex_value(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string_view local_name(std::string_view qualified_name) {
    const std::size_t colon = qualified_name.find(':');
    return colon == std::string_view::npos ? qualified_name : qualified_name.substr(colon + 1);
}

std::string rels_of(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    const std::size_t name_at = slash == std::string_view::npos ? 0 : slash + 1;
    std::string out(part.substr(0, name_at));
    out += "_rels/";
    out += part.substr(name_at);
    out += ".rels";
    return out;
}

std::string resolve_target(std::string_view source_part, std::string_view target) {
    // Decoding comes first, so that escaped separators and dots count as plain ones in the steps
    // below.
    std::string decoded = percent_decode(target);
    for (char& c : decoded) {
        if (c == '\\') {
            c = '/';
        }
    }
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
    std::vector<std::string_view> segments;
    // The segments are views into path, so path must not change until out is built.
    const std::string_view view = path;
    std::size_t start = 0;
    // From word/document.xml, the target ../media/a.png makes word/../media/a.png: word is pushed
    // and popped again, and media/a.png is left.
    while (start <= view.size()) {
        std::size_t end = view.find('/', start);
        if (end == std::string_view::npos) {
            end = view.size();
        }
        const std::string_view seg = view.substr(start, end - start);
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
    for (const std::string_view seg : segments) {
        if (!out.empty()) {
            out += '/';
        }
        out += seg;
    }
    return out;
}

} // namespace velmora::opc
