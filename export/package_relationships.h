#pragma once
// Finding one's way in an OPC package (an .xlsx): relationship parts, their targets as part
// names, and the workbook's sheets in order.

#include <map>
#include <string>
#include <vector>

namespace velmora::xlsx {

// The relationships part of a part: a/b.xml -> a/_rels/b.xml.rels.
std::string rels_of(const std::string& part);

// A relationship's target, relative to the part that holds it, as a part name.
std::string resolve_target(const std::string& source_part, const std::string& target);

// Id -> target part of every relationship in the relationships part of `source_part`.
std::map<std::string, std::string> relationships(const std::string& source_part,
                                                 const std::string& rels_xml);

// The worksheet parts in the workbook's sheet order, from xl/workbook.xml and its
// relationships.
std::vector<std::string> sheet_parts(const std::string& workbook_xml,
                                     const std::map<std::string, std::string>& rels);

} // namespace velmora::xlsx
