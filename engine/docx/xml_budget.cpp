// The memory a part's XML tree would take, counted from its text before it is parsed. A few
// MiB of empty elements compress to almost nothing and would take gigabytes as a tree.

#include <cstring>

#include "detail.h"

namespace velmora::docx::detail {
namespace {

// pugixml's own records on 64-bit systems: a node and an attribute. Names and values stay in
// the parsed text itself.
constexpr std::uint64_t kNodeBytes = 64;
constexpr std::uint64_t kAttributeBytes = 40;

std::string mib_text(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

} // namespace

std::uint64_t estimated_tree_size(std::string_view xml) {
    // Every start tag makes an element, every run of text between two tags at most one text
    // node, and every '=' at most one attribute.
    std::uint64_t nodes = 0;
    std::uint64_t attributes = 0;
    const char* p = xml.data();
    const char* const end = p + xml.size();
    for (; p < end; ++p) {
        if (*p == '<') {
            if (p + 1 < end && p[1] != '/' && p[1] != '!' && p[1] != '?') {
                ++nodes;
            }
            if (p > xml.data() && p[-1] != '>') {
                ++nodes;
            }
        } else if (*p == '=') {
            ++attributes;
        }
    }
    return nodes * kNodeBytes + attributes * kAttributeBytes;
}

bool xml_tree_fits(std::string_view xml, const Limits& limits, const std::string& part,
                   Error* error) {
    const std::uint64_t need = estimated_tree_size(xml);
    if (need <= limits.max_xml_tree) {
        return true;
    }
    return refuse(error, OpenStatus::TooComplex,
                  "部件 " + part + " 结构过于复杂（读取需要约 " + mib_text(need) + " 内存，上限 " +
                      mib_text(limits.max_xml_tree) + "），不予读取");
}

} // namespace velmora::docx::detail
