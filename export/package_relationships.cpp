#include "package_relationships.h"

#include <string_view>

#include <pugixml.hpp>

#include "part_names.h"

namespace velmora::xlsx {

using opc::local_name;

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
                opc::resolve_target(source_part, r.attribute("Target").value());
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
