/*
 * Classifies relationship type URIs by plain, case-sensitive text matching.
 */
#include "relationship_types.h"

namespace velmora::opc {

bool is_picture_relationship(std::string_view type) {
    return type.find("image") != std::string_view::npos;
}

namespace {

bool ends_with(std::string_view s, std::string_view tail) {
    // The size test must come first: for a shorter s the subtraction would wrap and substr would
    // throw.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

} // namespace

bool is_main_document_relationship(std::string_view type) {
    return ends_with(type, "/officeDocument");
}

bool is_header_footer_relationship(std::string_view type) {
    return ends_with(type, "/header") || ends_with(type, "/footer");
}

} // namespace velmora::opc
