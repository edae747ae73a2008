// The package layer: relationships and content types, the main part found through _rels/.rels,
// and broken or hostile packages, which end in an error text and never in a crash.

#include <algorithm>

#include <zlib.h>

#include <QDir>
#include <QFile>

#include "detail.h"
#include "docx_test_util.h"
#include "relationship_types.h"

using namespace velmora::docx;
using namespace velmora::docx::test;
using velmora::testkit::DocxBuilder;
using velmora::testkit::package_relationships_xml;
using velmora::testkit::raw_zip;
using velmora::testkit::ZipEntry;

namespace {

const char* const kImage = velmora::opc::kImageRelationship;
const char* const kHyperlink = velmora::opc::kHyperlinkRelationship;

TEST(Relationships, ListedInPartOrderWithTargetsAsWritten) {
    auto doc = open_ok(DocxBuilder()
                           .paragraph("x")
                           .relationship("rId9", kHyperlink, "http://example.com/", true)
                           .image("rId3", "PNGDATA", "media/b.png")
                           .image("rId1", "JPGDATA", "media/a.jpeg", "image/jpeg")
                           .relationship("rId2", kImage, "./media/a.jpeg"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->relationships.size(), 4u);
    EXPECT_EQ(doc->relationships[0].id, "rId9");
    EXPECT_EQ(doc->relationships[1].id, "rId3");
    EXPECT_EQ(doc->relationships[3].target, "./media/a.jpeg");
    EXPECT_EQ(doc->relationships[3].part, doc->relationships[2].part);
    EXPECT_EQ(doc->target_part(doc->relationships[0]), nullptr) << "external targets have no part";
    const Part* a = doc->target_part(*doc->relationship("rId1"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->data(), "JPGDATA");
    EXPECT_EQ(a->content_type, "image/jpeg");
    EXPECT_EQ(doc->relationship("rId404"), nullptr);
}

TEST(Relationships, ContentTypeByOverrideThenDefaultIgnoringCase) {
    DocxBuilder b;
    b.paragraph("x")
        .relationship("rIdA", kImage, "media/Pic.PNG")
        .part("word/media/Pic.PNG", "A")
        .relationship("rIdB", kImage, "media/other.gif")
        .part("word/media/other.gif", "B")
        .image("rIdC", "C", "media/c.bin", "image/x-emf");
    auto doc = open_ok(b);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->target_part(*doc->relationship("rIdA"))->content_type, "image/png");
    EXPECT_EQ(doc->target_part(*doc->relationship("rIdB"))->content_type, "");
    EXPECT_EQ(doc->target_part(*doc->relationship("rIdC"))->content_type, "image/x-emf");
}

TEST(Relationships, TargetsThatCannotBeReadHaveNoPart) {
    auto doc = open_ok(DocxBuilder()
                           .paragraph("x")
                           .relationship("missing", kImage, "media/none.png")
                           .relationship("outside", kImage, "../../../etc/passwd")
                           .relationship("self", kImage, "document.xml")
                           .relationship("twice", kImage, "media/one.png")
                           .image("one", "ONE", "media/one.png"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->target_part(*doc->relationship("missing")), nullptr);
    EXPECT_EQ(doc->target_part(*doc->relationship("outside")), nullptr);
    ASSERT_NE(doc->target_part(*doc->relationship("self")), nullptr);
    EXPECT_EQ(doc->target_part(*doc->relationship("twice"))->data(), "ONE");
    EXPECT_EQ(doc->relationship("twice")->part, doc->relationship("one")->part)
        << "one part shown through two relationships is kept once";
}

TEST(MainPart, FoundThroughPackageRelationships) {
    auto doc = open_ok(DocxBuilder().main_part_name("word/document2.xml").paragraph("二号"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(paragraph_texts(*doc), std::vector<std::string>{"二号"});
}

std::string error_of(const std::string& bytes, const Limits& limits = {}) {
    const OpenResult r = open_docx(bytes, limits);
    EXPECT_FALSE(r);
    return r.error;
}

bool mentions(const std::string& text, const std::string& word) {
    return text.find(word) != std::string::npos;
}

struct BrokenCase {
    const char* name;
    std::string bytes;
    const char* mention;
    OpenStatus status;
};

// The text is for a person, the status for the caller that decides what to do next.
TEST(BrokenPackages, EndInAnErrorTextAndItsKind) {
    const std::string good = DocxBuilder().paragraph("x").build();
    EXPECT_EQ(open_docx(good).status, OpenStatus::Ok);
    using velmora::testkit::compound_file;
    const BrokenCase cases[] = {
        {"empty", "", "空", OpenStatus::Empty},
        {"plain_text", "工程名称：一号楼", "zip", OpenStatus::NotZip},
        {"truncated_zip", good.substr(0, good.size() / 2), "损坏", OpenStatus::Damaged},
        {"encrypted_docx", compound_file({"EncryptionInfo", "EncryptedPackage"}), "加密",
         OpenStatus::Encrypted},
        {"encrypted_doc", compound_file({"WordDocument", "1Table"}, true), "加密",
         OpenStatus::Encrypted},
        {"old_doc", compound_file({"WordDocument", "1Table"}), ".doc", OpenStatus::LegacyWord},
        {"other_compound_file", compound_file({"Workbook"}), "复合文档", OpenStatus::NotWord},
        {"no_main_part", raw_zip({{"[Content_Types].xml", "<Types/>"}}), "主文档",
         OpenStatus::NotWord},
        {"named_main_part_missing",
         raw_zip({{"_rels/.rels", package_relationships_xml("word/document2.xml")}}), "缺少部件",
         OpenStatus::Damaged},
        {"broken_xml", DocxBuilder().document_xml("<w:document><w:body><w:p>").build(), "XML",
         OpenStatus::BadXml},
        {"not_wordprocessingml",
         DocxBuilder()
             .document_xml("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/"
                           "drawingml/2006/main\"/>")
             .build(),
         "正文", OpenStatus::NotWord},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenResult r = open_docx(c.bytes);
        EXPECT_FALSE(r);
        EXPECT_TRUE(mentions(r.error, c.mention)) << r.error;
        EXPECT_EQ(r.status, c.status);
    }
}

// Found by fuzzing: error texts quote part names, which may hold any bytes.
TEST(BrokenPackages, ErrorTextsQuotingNamesAreCleanUtf8) {
    const std::string rels = package_relationships_xml("word/document.\xB3x&#10;ml");
    const std::string error = error_of(raw_zip({{"_rels/.rels", rels}}));
    EXPECT_EQ(error, "缺少部件 word/document.\uFFFDx\uFFFDml");
}

TEST(HostilePackages, SizeCapsRefuseInsteadOfInflating) {
    Limits small;
    small.max_part_size = 1 << 20;
    small.max_total_size = 3 << 20;
    const auto refused_for_size = [&](const std::string& bytes) {
        const OpenResult r = open_docx(bytes, small);
        EXPECT_FALSE(r);
        EXPECT_TRUE(mentions(r.error, "MiB")) << r.error;
        EXPECT_EQ(r.status, OpenStatus::TooLarge);
    };
    const std::string zeros(2 << 20, '\0');
    // A main part over the part cap; a picture over it; a package over the total cap.
    refused_for_size(DocxBuilder().paragraph(std::string(1500000, 'x')).build());
    refused_for_size(DocxBuilder().paragraph("x").image("r", zeros).build());
    std::vector<ZipEntry> many = {{"word/document.xml", "<w:document/>"}};
    for (int i = 0; i < 4; ++i) {
        many.push_back({"big" + std::to_string(i), std::string(900000, 'y')});
    }
    refused_for_size(raw_zip(many));
}

TEST(HostilePackages, LyingDeclaredSizeIsStillCapped) {
    Limits small;
    small.max_part_size = 1 << 20;
    const std::string doc = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                            "wordprocessingml/2006/main\"><w:body>" +
                            std::string(3 << 20, ' ') + "</w:body></w:document>";
    const std::string bytes = raw_zip({{"word/document.xml", doc, true, 100}});
    const OpenResult r = open_docx(bytes, small);
    EXPECT_FALSE(r);
}

// A picture part not kept is read again at its place in the file, as a workbook's export reads
// it: whole and checked, or its first bytes only; a file changed there gives nothing.
TEST(PartPlaces, PicturesReadAgainAtTheirPlaceAsTheyWereRead) {
    const std::string photo =
        velmora::testkit::png_bytes(300, 200, 0x123456) + std::string(5000, 'p');
    const std::string logo = velmora::testkit::png_bytes(4, 4);
    std::vector<ZipEntry> entries = DocxBuilder()
                                        .image("rId1", photo, "media/photo.png")
                                        .image("rId2", logo, "media/logo.png")
                                        .entries();
    for (ZipEntry& e : entries) {
        e.deflate = e.name != "word/media/logo.png"; // a stored part beside a deflated one
    }
    const std::string file = raw_zip(entries);
    const OpenResult opened = open_docx(file, {}, PictureParts::Checked);
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_EQ(opened.document->parts.size(), 2u);
    const auto reading = [](const std::string& bytes) -> ReadAt {
        return [&bytes](std::uint64_t offset, std::size_t n) {
            return offset < bytes.size() ? bytes.substr(offset, n) : std::string();
        };
    };
    const std::string expected[] = {photo, logo};
    for (std::size_t i = 0; i < 2; ++i) {
        const Part& part = opened.document->parts[i];
        SCOPED_TRACE(part.name);
        ASSERT_TRUE(part.place.known);
        std::string out;
        std::uint32_t deflated_crc = 0;
        ASSERT_TRUE(read_part_at(part, reading(file), &out, UINT64_MAX, &deflated_crc));
        EXPECT_EQ(out, expected[i]);
        ASSERT_TRUE(read_part_at(part, reading(file), &out, 16));
        EXPECT_EQ(out, expected[i].substr(0, 16));
        if (i == 0) {
            ASSERT_TRUE(read_deflated_at(part, reading(file), deflated_crc, &out));
            EXPECT_EQ(out, velmora::testkit::deflate_raw(photo));
        } else {
            EXPECT_FALSE(read_deflated_at(part, reading(file), deflated_crc, &out)) << "stored";
        }

        // A byte of the part's data changed, and the file one byte longer at its start.
        std::string changed = file;
        const std::size_t data = part.place.header + 30 + part.name.size();
        changed[data + 40] = static_cast<char>(changed[data + 40] ^ 0x55);
        EXPECT_FALSE(read_part_at(part, reading(changed), &out));
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(read_deflated_at(part, reading(changed), deflated_crc, &out));
        EXPECT_FALSE(read_part_at(part, reading("x" + file), &out));
    }
}

// Ways a picture part's bytes may disagree with the zip's directory.
struct PartDamage {
    const char* name;
    void (*apply)(ZipEntry& entry);
};

const PartDamage kPartDamages[] = {
    {"wrong_crc", [](ZipEntry& e) { e.declared_crc = 0x12345678; }},
    {"deflate_cut_short", [](ZipEntry& e) { e.cut = 40; }},
    {"declared_larger", [](ZipEntry& e) { e.declared_size = 2 * e.data.size() * e.repeat; }},
    // Inflates to 1 MiB where the directory says 1 KiB.
    {"declared_smaller",
     [](ZipEntry& e) {
         e.data.assign(64 << 10, 'z');
         e.repeat = 16;
         e.declared_size = 1024;
     }},
};

// The directory's size and CRC-32 are taken when the document loads; the bytes are checked
// against them when the part is read again, by place or by name, which then gives nothing
// and holds no more memory than the part declared. The damaged part keeps its place in the
// list of parts, so the picture after it keeps its own.
TEST(PartPlaces, DamagedPicturesAreTakenAtTheirWordAndFailWhenReadAgain) {
    const std::string first = velmora::testkit::png_bytes(30, 20, 0x00FF00);
    const std::string damaged = velmora::testkit::png_bytes(300, 200) + std::string(3000, 'd');
    const std::string last = velmora::testkit::png_bytes(20, 30, 0xFF0000);
    for (const PartDamage& damage : kPartDamages) {
        SCOPED_TRACE(damage.name);
        std::vector<ZipEntry> entries = DocxBuilder()
                                            .image("rId1", first, "media/1.png")
                                            .image("rId2", damaged, "media/2.png")
                                            .image("rId3", last, "media/3.png")
                                            .entries();
        std::uint64_t declared = 0;
        for (ZipEntry& e : entries) {
            if (e.name == "word/media/2.png") {
                damage.apply(e);
                declared = e.declared_size >= 0 ? static_cast<std::uint64_t>(e.declared_size)
                                                : e.data.size() * e.repeat;
            }
        }
        const std::string file = raw_zip(entries);
        const OpenResult opened = open_docx(file, {}, PictureParts::Checked);
        ASSERT_TRUE(opened) << opened.error;
        const Document& doc = *opened.document;
        ASSERT_EQ(doc.parts.size(), 3u);
        const Part* part = doc.target_part(*doc.relationship("rId2"));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->name, "word/media/2.png");
        EXPECT_EQ(part->size, declared);
        ASSERT_TRUE(part->place.known);

        const ReadAt reading = [&file](std::uint64_t offset, std::size_t n) {
            return offset < file.size() ? file.substr(offset, n) : std::string();
        };
        std::string out;
        EXPECT_FALSE(read_part_at(*part, reading, &out));
        EXPECT_TRUE(out.empty());
        // Bounded by what the directory declared, never by what the data inflates to.
        EXPECT_LE(out.capacity(), 2 * declared + 1024);
        ASSERT_TRUE(read_part_at(*doc.target_part(*doc.relationship("rId3")), reading, &out));
        EXPECT_EQ(out, last);

        // By name, as where the place is not known.
        const QString path = velmora::testkit::write_file(
            QDir::tempPath() + QStringLiteral("/velmora-damaged-part.docx"), file);
        const QByteArray native = QFile::encodeName(path);
        std::string by_name;
        EXPECT_FALSE(
            read_package_part(native.constData(), part->name, part->size, part->crc, &by_name));
        EXPECT_TRUE(by_name.empty());
        EXPECT_LE(by_name.capacity(), 2 * declared + 1024);
        QFile::remove(path);
    }
}

// A picture declared over the part cap still refuses the whole package, unread.
TEST(PartPlaces, APictureDeclaredOverTheCapRefusesThePackage) {
    Limits small;
    small.max_part_size = 1 << 20;
    std::vector<ZipEntry> entries = DocxBuilder().image("rId1", "tiny", "media/1.png").entries();
    for (ZipEntry& e : entries) {
        if (e.name == "word/media/1.png") {
            e.declared_size = 2 << 20;
        }
    }
    const OpenResult r = open_docx(raw_zip(entries), small, PictureParts::Checked);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.status, OpenStatus::TooLarge);
    EXPECT_TRUE(mentions(r.error, "word/media/1.png")) << r.error;
}

// The part's data as the file holds it after its local header, read whole at once where it is
// small and a piece at a time where it is large: both ways give the same verdicts, and only a
// stream that uses every byte of the data has a deflated form to copy.
TEST(PartPlaces, SmallAndLargePartsReadWholeAlike) {
    const auto local_file = [](const std::string& name, const std::string& data) {
        std::string header(30, '\0');
        header.replace(0, 4, "PK\x03\x04");
        header[8] = 8; // deflated
        header[26] = static_cast<char>(name.size());
        return header + name + data;
    };
    const auto reading = [](const std::string& bytes) -> ReadAt {
        return [&bytes](std::uint64_t offset, std::size_t n) {
            return offset < bytes.size() ? bytes.substr(offset, n) : std::string();
        };
    };
    // A few bytes and a photograph's worth that hardly deflates: above the size read at once.
    std::string large(5u << 20, '\0');
    std::uint32_t x = 12345;
    for (char& c : large) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    for (const std::string& bytes : {std::string("a small picture's bytes"), large}) {
        SCOPED_TRACE(bytes.size());
        const std::string stream = velmora::testkit::deflate_raw(bytes);
        struct Case {
            const char* name;
            std::string data;      // after the local header
            std::int64_t size_off; // the size the directory gives, off the bytes' own
            bool whole;
            bool deflated_form;
        } const cases[] = {
            {"the stream", stream, 0, true, true},
            {"bytes after the stream", stream + "xyz", 0, true, false},
            {"a byte more than the size", stream, -1, false, false},
            {"a byte less than the size", stream, 1, false, false},
            {"cut short", stream.substr(0, stream.size() - 3), 0, false, false},
            {"a changed byte", std::string(stream).replace(stream.size() / 2, 1, 1, '\x5a'), 0,
             false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string file = local_file("word/media/p.jpg", c.data);
            Part part;
            part.name = "word/media/p.jpg";
            part.size = bytes.size() + static_cast<std::uint64_t>(c.size_off);
            part.crc = static_cast<std::uint32_t>(crc32(
                0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
            // A stream cut short is as long as the directory says: the file ends early.
            part.place = PartPlace{true, 0, std::max(stream.size(), c.data.size()), 8};
            std::string out;
            std::uint32_t deflated_crc = 7;
            EXPECT_EQ(read_part_at(part, reading(file), &out, UINT64_MAX, &deflated_crc), c.whole);
            EXPECT_EQ(out.size(), c.whole ? bytes.size() : 0u);
            if (c.whole) {
                EXPECT_TRUE(out == bytes);
            }
            const std::uint32_t data_crc =
                static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(c.data.data()),
                                                 static_cast<uInt>(c.data.size())));
            EXPECT_EQ(deflated_crc, c.deflated_form ? data_crc : 7u);
        }
    }
}

// A central directory not followed here (one that libzip finds past trailing bytes, ZIP64)
// leaves the place unknown: the part is then read again by name.
TEST(PartPlaces, UnknownWhereTheDirectoryIsNotTheLastBytes) {
    const std::string file =
        DocxBuilder().image("rId1", velmora::testkit::png_bytes(), "media/p.png").build();
    const OpenResult opened = open_docx(file + std::string(100, '\0'), {}, PictureParts::Checked);
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_EQ(opened.document->parts.size(), 1u);
    EXPECT_FALSE(opened.document->parts[0].place.known);
    EXPECT_TRUE(detail::read_central_directory(file + std::string(100, '\0')).empty());
    EXPECT_EQ(detail::read_central_directory(file).size(),
              DocxBuilder().image("rId1", "x", "media/p.png").entries().size());
}

} // namespace
