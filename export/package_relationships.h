#pragma once
// Finding one's way in an OPC package (an .xlsx): the targets of a relationships part as part
// names (the package's naming rules are opc's), and the workbook's sheets in order.

#include <map>
#include <string>
#include <vector>

namespace velmora::xlsx {

// Id -> target part of every relationship in the relationships part of `source_part`.
std::map<std::string, std::string> relationships(const std::string& source_part,
                                                 const std::string& rels_xml);

// The worksheet parts in the workbook's sheet order, from xl/workbook.xml and its
// relationships.
std::vector<std::string> sheet_parts(const std::string& workbook_xml,
                                     const std::map<std::string, std::string>& rels);

} // namespace velmora::xlsx
