#include "package_relationships.h"

#include <string_view>

#include <pugixml.hpp>

namespace velmora::xlsx {
namespace {

std::string_view local_name(const char* name) {
    const std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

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

std::map<std::string, std::string> relationships(const std::string& source_part,
                                                 const std::string& rels_xml) {
    std::map<std::string, std::string> out;
    pugi::xml_document doc;
    if (!doc.load_buffer(rels_xml.data(), rels_xml.size())) {
        return out;
    }
    for (pugi::xml_node r : doc.document_element().children()) {
        if (local_name(r.name()) == "Relationship") {
            out[r.attribute("Id").value()] =
                resolve_target(source_part, r.attribute("Target").value());
        }
    }
    return out;
}

std::vector<std::string> sheet_parts(const std::string& workbook_xml,
                                     const std::map<std::string, std::string>& rels) {
    std::vector<std::string> out;
    pugi::xml_document doc;
    if (!doc.load_buffer(workbook_xml.data(), workbook_xml.size())) {
        return out;
    }
    for (pugi::xml_node n : doc.document_element().children()) {
        if (local_name(n.name()) != "sheets") {
            continue;
        }
        for (pugi::xml_node sheet : n.children()) {
            for (pugi::xml_attribute a : sheet.attributes()) {
                // r:id, in the relationships namespace, whatever its prefix
                if (local_name(a.name()) == "id" && std::string_view(a.name()) != "id") {
                    const auto it = rels.find(a.value());
                    out.push_back(it == rels.end() ? std::string() : it->second);
                }
            }
        }
    }
    return out;
}

} // namespace velmora::xlsx
