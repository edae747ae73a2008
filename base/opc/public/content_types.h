#pragma once
// [Content_Types].xml: the part that says each part's content type, by its name (Override) or
// its extension (Default).

#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::opc {

inline constexpr char kContentTypesPart[] = "[Content_Types].xml";
inline constexpr char kContentTypesNamespace[] =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr char kRelationshipsContentType[] =
    "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr char kXmlContentType[] = "application/xml";
inline constexpr char kWordMainContentType[] =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// The content types a package declares. Names and extensions compare ignoring ASCII case; of
// two equal keys the first declared wins.
class ContentTypes {
public:
    // `part_name` as written in the Override, with or without its leading '/'.
    void add_override(std::string_view part_name, std::string_view content_type);
    void add_default(std::string_view extension, std::string_view content_type);
    // The part's content type: its Override, else its extension's Default, else empty.
    std::string of(std::string_view part) const;

private:
    std::unordered_map<std::string, std::string> overrides_;
    std::unordered_map<std::string, std::string> defaults_;
};

} // namespace velmora::opc
