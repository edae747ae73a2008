#pragma once
// Part names of an OPC package: package-relative, without a leading '/', compared ignoring
// ASCII case.

#include <string>
#include <string_view>

namespace velmora::opc {

// A-Z to a-z; every other byte, UTF-8 included, as it is. Part names and extensions compare
// ignoring ASCII case only, whatever the locale.
std::string ascii_lower(std::string_view s);

// The local name of an XML element or attribute, whatever its prefix: package parts
// (relationships, content types) are flat and always use their own fixed namespaces.
std::string_view local_name(std::string_view qualified_name);

// The relationships part of a part: a/b.xml -> a/_rels/b.xml.rels, b.xml -> _rels/b.xml.rels,
// and the package itself ("") -> _rels/.rels.
std::string rels_of(std::string_view part);

// A relationship's target as a part name, resolved against the folder of its source part:
// percent-escapes decoded, '\' read as '/', "." and ".." followed. Gives the empty string for a
// target that names no part: one that climbs above the package root or carries a scheme
// ("http://", "file://").
std::string resolve_target(std::string_view source_part, std::string_view target);

} // namespace velmora::opc
