#pragma once
// The URIs that name relationship types and the relationships part's own namespace.

#include <string_view>

namespace velmora::opc {

inline constexpr char kRelationshipsNamespace[] =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr char kOfficeDocumentRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr char kImageRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr char kHyperlinkRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

// Whether a relationship of this type points at a picture: "image" within the URI, which
// covers the transitional and the strict URIs and the variants other writers use.
bool is_picture_relationship(std::string_view type);

// Whether a package relationship of this type points at the main document part.
bool is_main_document_relationship(std::string_view type);

// Whether a relationship of the main part points at a header or a footer part; the last
// segment of the URI tells, in the transitional and the strict URIs alike.
bool is_header_footer_relationship(std::string_view type);

} // namespace velmora::opc
