#pragma once
// Namespace URIs of the parts the reader looks at, and the canonical prefixes that element and
// attribute names are rewritten to, so that the walkers can match "w:p" whatever prefix a
// document binds (Strict OOXML URIs map to the same prefixes as the transitional ones).

#include <string_view>

namespace velmora::docx::detail {

struct KnownNamespace {
    std::string_view uri;
    std::string_view prefix;
};

inline constexpr KnownNamespace kKnownNamespaces[] = {
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", "w"},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
    {"http://purl.oclc.org/ooxml/drawingml/main", "a"},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
    {"http://schemas.microsoft.com/office/word/2010/wordml", "w14"},
    {"http://www.w3.org/XML/1998/namespace", "xml"},
};

// The canonical prefix of a namespace URI, or an empty view for a namespace the reader ignores.
inline std::string_view canonical_prefix(std::string_view uri) {
    for (const auto& ns : kKnownNamespaces) {
        if (ns.uri == uri) {
            return ns.prefix;
        }
    }
    return {};
}

inline bool is_canonical_prefix(std::string_view prefix) {
    for (const auto& ns : kKnownNamespaces) {
        if (ns.prefix == prefix) {
            return true;
        }
    }
    return false;
}

// Prefix given to elements of namespaces the reader ignores when names are rewritten; it
// cannot clash with a real prefix because it is not a valid XML name start.
inline constexpr std::string_view kForeignPrefix = "-";

} // namespace velmora::docx::detail
