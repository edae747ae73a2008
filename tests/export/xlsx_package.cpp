/*
 * Parses XML text and collects one attribute from the elements that an XPath query finds.
 */
#include "xlsx_package.h"

#include <pugixml.hpp>

namespace velmora::exportkit {

std::vector<std::string> attribute_values(const std::string& xml, const char* element,
                                          const char* attribute) {
    pugi::xml_document doc;
    std::vector<std::string> out;
    // Text that does not parse gives an empty list.
    if (!doc.load_buffer(xml.data(), xml.size())) {
        return out;
    }
    const std::string query = std::string("//") + element;
    for (const pugi::xpath_node& n : doc.select_nodes(query.c_str())) {
        // An element without the attribute adds an empty string.
        out.emplace_back(n.node().attribute(attribute).value());
    }
    return out;
}

} // namespace velmora::exportkit
