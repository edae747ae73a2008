#include "relationship_types.h"

namespace velmora::opc {

bool is_picture_relationship(std::string_view type) {
    return type.find("image") != std::string_view::npos;
}

bool is_main_document_relationship(std::string_view type) {
    constexpr std::string_view kEnd = "/officeDocument";
    return type.size() >= kEnd.size() && type.substr(type.size() - kEnd.size()) == kEnd;
}

} // namespace velmora::opc
