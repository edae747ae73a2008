#include "package_relationships.h"

#include <vector>

namespace velmora::xlsx {
namespace {

std::string folder_of(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

} // namespace

std::string rels_of(const std::string& part) {
    const auto slash = part.rfind('/');
    return folder_of(part) + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) +
           ".rels";
}

std::string resolve_target(const std::string& source_part, const std::string& target) {
    if (!target.empty() && target.front() == '/') {
        return target.substr(1);
    }
    const std::string path = folder_of(source_part) + target;
    std::vector<std::string> segments;
    std::size_t at = 0;
    while (at <= path.size()) {
        const auto next = std::min(path.find('/', at), path.size());
        const std::string segment = path.substr(at, next - at);
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = next + 1;
    }
    std::string out;
    for (const std::string& s : segments) {
        out += (out.empty() ? "" : "/") + s;
    }
    return out;
}

} // namespace velmora::xlsx
