#pragma once
// Reading a written .xlsx package's XML in the exporter's own tests (its parts: zip_reader.h).

#include <string>
#include <vector>

namespace velmora::exportkit {

// The values of attribute `attribute` of every element named `element` (prefix as written).
std::vector<std::string> attribute_values(const std::string& xml, const char* element,
                                          const char* attribute);

} // namespace velmora::exportkit
