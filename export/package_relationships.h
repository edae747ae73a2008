#pragma once
// Finding one's way in an OPC package (an .xlsx): relationship parts and their targets as part
// names.

#include <string>

namespace velmora::xlsx {

// The relationships part of a part: a/b.xml -> a/_rels/b.xml.rels.
std::string rels_of(const std::string& part);

// A relationship's target, relative to the part that holds it, as a part name.
std::string resolve_target(const std::string& source_part, const std::string& target);

} // namespace velmora::xlsx
