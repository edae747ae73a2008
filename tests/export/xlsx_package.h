#pragma once
// Reading a written .xlsx package back in the exporter's own tests: its parts' names and bytes.

#include <string>
#include <vector>

#include <QString>

namespace velmora::exportkit {

// The part's bytes, or empty when the package or the part cannot be read.
std::string read_part(const QString& xlsx_path, const std::string& name);
std::vector<std::string> part_names(const QString& xlsx_path);

// The values of attribute `attribute` of every element named `element` (prefix as written).
std::vector<std::string> attribute_values(const std::string& xml, const char* element,
                                          const char* attribute);

} // namespace velmora::exportkit
