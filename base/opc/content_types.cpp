/*
 * Finds the content type of a package part from two maps, full part names first and extensions
 * second. Adders and lookup lower-case their keys alike, so matching ignores ASCII case.
 */
#include "content_types.h"

#include "part_names.h"

namespace velmora::opc {

void ContentTypes::add_override(std::string_view part_name, std::string_view content_type) {
    if (!part_name.empty() && part_name.front() == '/') {
        part_name.remove_prefix(1);
    }
    // emplace leaves an existing entry untouched, which is how the first declaration wins.
    overrides_.emplace(ascii_lower(part_name), content_type);
}

void ContentTypes::add_default(std::string_view extension, std::string_view content_type) {
    defaults_.emplace(ascii_lower(extension), content_type);
}

std::string ContentTypes::of(std::string_view part) const {
    const std::string key = ascii_lower(part);
    if (const auto it = overrides_.find(key); it != overrides_.end()) {
        return it->second;
    }
    // The extension follows the last dot of the last segment; a name without one has no
    // Default.
    const std::size_t slash = key.rfind('/');
    const std::size_t dot = key.rfind('.');
    // In a.b/c the dot (1) comes before the slash (3), so it belongs to the folder and c has no
    // extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    if (const auto it = defaults_.find(key.substr(dot + 1)); it != defaults_.end()) {
        return it->second;
    }
    return {};
}

} // namespace velmora::opc
