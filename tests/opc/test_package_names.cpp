// The names of a package, as the reader and the workbook writer both use them.

#include <gtest/gtest.h>

#include "content_types.h"
#include "part_names.h"
#include "relationship_types.h"

using namespace velmora::opc;

namespace {

// A target is resolved against the folder of its source part: from xl/drawings/drawing1.xml,
// ../media/image1.png climbs out of drawings and gives xl/media/image1.png. Escapes count as what
// they decode to, so %2E%2E climbs just as two dots do, while a percent sign that begins no escape
// stays. An empty part means that the target names nothing in the package.
TEST(PackageNames, TargetsResolveToPartNamesOrToNothing) {
    const struct {
        const char* source;
        const char* target;
        const char* part;
    } cases[] = {
        {"word/document.xml", "media/a.png", "word/media/a.png"},
        {"word/document.xml", "./media/./a.png", "word/media/a.png"},
        {"word/document.xml", "/media/a.png", "media/a.png"},
        {"word/document.xml", "../media/a%20b.png", "media/a b.png"},
        {"word/document.xml", "media\\a.png", "word/media/a.png"},
        {"word/document.xml", "media/100%.png", "word/media/100%.png"},
        {"xl/drawings/drawing1.xml", "../media/image1.png", "xl/media/image1.png"},
        {"", "word/document.xml", "word/document.xml"},
        // No part lies above the root, nor behind a scheme.
        {"word/document.xml", "../../x", ""},
        {"xl/drawings/drawing1.xml", "../../../etc/passwd", ""},
        {"word/document.xml", "%2E%2E/%2E%2E/x", ""},
        {"word/document.xml", "http://host/x.png", ""},
        {"word/document.xml", "file:///etc/passwd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        EXPECT_EQ(resolve_target(c.source, c.target), c.part);
    }
}

TEST(PackageNames, RelationshipPartsAndNames) {
    // The relationships part lies in a _rels folder beside its source; the empty source stands for
    // the package itself.
    EXPECT_EQ(rels_of("word/document.xml"), "word/_rels/document.xml.rels");
    EXPECT_EQ(rels_of("document.xml"), "_rels/document.xml.rels");
    EXPECT_EQ(rels_of(""), "_rels/.rels");
    EXPECT_EQ(local_name("r:id"), "id");
    // A name without a prefix comes back whole.
    EXPECT_EQ(local_name("Relationship"), "Relationship");
    // Only ASCII changes case: UTF-8 bytes stay as they are, whatever the locale.
    EXPECT_EQ(ascii_lower("Word/Media/\xC3\x89T\xC3\x89.PNG"), "word/media/\xC3\x89t\xC3\x89.png");
}

TEST(PackageNames, ContentTypesByNameThenByExtension) {
    ContentTypes types;
    // Extensions are compared without regard to case, so PNG and png are one key here and a.Png
    // finds it.
    types.add_default("PNG", "image/png");
    types.add_default("png", "image/other");
    // Overrides are accepted with or without the leading slash, and they win over the extension's
    // default.
    types.add_override("/word/media/special.png", "image/special");
    types.add_override("word/document.xml", kWordMainContentType);
    EXPECT_EQ(types.of("word/media/a.Png"), "image/png") << "the first of equal keys wins";
    EXPECT_EQ(types.of("Word/Media/Special.PNG"), "image/special");
    EXPECT_EQ(types.of("word/document.xml"), kWordMainContentType);
    EXPECT_EQ(types.of("word/media/noextension"), "");
    EXPECT_EQ(types.of("word.png/noextension"), "") << "a dot in a folder is no extension";
}

TEST(PackageNames, PictureAndMainDocumentRelationships) {
    // Pictures are known by two relationship types, the constant's and the one of the strict form
    // of the format.
    EXPECT_TRUE(is_picture_relationship(kImageRelationship));
    EXPECT_TRUE(
        is_picture_relationship("http://purl.oclc.org/ooxml/officeDocument/relationships/image"));
    EXPECT_FALSE(is_picture_relationship(kHyperlinkRelationship));
    EXPECT_TRUE(is_main_document_relationship(kOfficeDocumentRelationship));
    EXPECT_FALSE(is_main_document_relationship(kImageRelationship));
}

} // namespace
