// The last pass over a written package: the rewrite of libxlsxwriter's picture anchors into
// one-cell anchors of the display size, and the check that no XML part was cut short.

#include <gtest/gtest.h>

#include "pictures/drawing_anchors.h"
#include "package_finish.h"

using velmora::xlsx::rewrite_anchors;

namespace {

// Builds small drawing parts as plain strings and checks how rewrite_anchors changes or refuses
// them, then checks which XML texts XmlEnds reports as complete. The input builder and the builder
// of the awaited result take the same column and row, so a test describes a picture once and
// compares whole documents byte for byte. A refusal is an empty optional, which never equals a
// string, so it also fails the equality checks. XmlEnds gathers state over successive feeds, so
// each case needs a fresh object, with complete() asked after the last feed.
std::string anchor(const char* edit_as, int col, int row, int to_col, int to_row) {
    std::string a = "<xdr:twoCellAnchor";
    if (edit_as) {
        a += std::string(" editAs=\"") + edit_as + "\"";
    }
    a += "><xdr:from><xdr:col>" + std::to_string(col) +
         "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>" +
         std::to_string(to_col) + "</xdr:col><xdr:colOff>533400</xdr:colOff><xdr:row>" +
         std::to_string(to_row) +
         "</xdr:row><xdr:rowOff>95250</xdr:rowOff></xdr:to><xdr:pic><xdr:blipFill><a:blip "
         "r:embed=\"rId" +
         std::to_string(col + 1) +
         "\"/></xdr:blipFill><xdr:spPr><a:xfrm><a:off "
         "x=\"1\" y=\"2\"/><a:ext cx=\"1142857\" cy=\"857143\"/></a:xfrm></xdr:spPr></xdr:pic>"
         "<xdr:clientData/></xdr:twoCellAnchor>";
    return a;
}

// The anchor after the rewrite: the end cell is the start cell, and since the start offsets are 0,
// the end offsets equal the display size, 1143000 by 857250. The same size replaces the one in
// a:ext, and any editAs is gone. The relationship stays "rId" plus the column plus one, as in the
// input.
std::string expected(int col, int row) {
    return "<xdr:twoCellAnchor><xdr:from><xdr:col>" + std::to_string(col) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>" +
           std::to_string(col) + "</xdr:col><xdr:colOff>1143000</xdr:colOff><xdr:row>" +
           std::to_string(row) +
           "</xdr:row><xdr:rowOff>857250</xdr:rowOff></xdr:to><xdr:pic><xdr:blipFill><a:blip "
           "r:embed=\"rId" +
           std::to_string(col + 1) +
           "\"/></xdr:blipFill><xdr:spPr><a:xfrm><a:off "
           "x=\"1\" y=\"2\"/><a:ext cx=\"1143000\" cy=\"857250\"/></a:xfrm></xdr:spPr></xdr:pic>"
           "<xdr:clientData/></xdr:twoCellAnchor>";
}

// Both ends must come through the rewrite unchanged, because every expected document is put
// together from these same strings.
const std::string kHead = "<?xml version=\"1.0\"?><xdr:wsDr xmlns:xdr=\"x\" xmlns:a=\"a\">";
const std::string kTail = "</xdr:wsDr>";

TEST(DrawingAnchors, PutsEveryPictureIntoItsOwnCell) {
    // B3 spread by libxlsxwriter over C7, and a picture in K1001 with editAs.
    const std::string in =
        kHead + anchor(nullptr, 1, 2, 2, 6) + anchor("oneCell", 10, 1000, 11, 1004) + kTail;
    // Columns and rows count from zero, so B3 is (1, 2) and K1001 is (10, 1000).
    EXPECT_EQ(rewrite_anchors(in, 1143000, 857250),
              kHead + expected(1, 2) + expected(10, 1000) + kTail);
}

TEST(DrawingAnchors, LeavesADrawingWithoutAnchorsAsItIs) {
    // No anchors is a valid drawing: the result holds the input text and is not the empty optional
    // of a refusal.
    EXPECT_EQ(rewrite_anchors(kHead + kTail, 1143000, 857250), kHead + kTail);
}

TEST(DrawingAnchors, RefusesPartsOfAnotherShape) {
    const std::string good = anchor(nullptr, 1, 2, 2, 6);
    // Each case spoils one thing in an otherwise good anchor. Dropping 10 characters leaves the
    // close tag as "</xdr:twoC"; the third case makes the start column a letter, and the last one
    // takes away the a:ext size. The replacements work on copies, so the good anchor stays intact
    // for the next case.
    const std::string cases[] = {
        kHead + good.substr(0, good.size() - 10) + kTail,                           // no close tag
        kHead + "<xdr:twoCellAnchor><xdr:to></xdr:to></xdr:twoCellAnchor>" + kTail, // no from
        kHead + std::string(good).replace(good.find("<xdr:col>1"), 10, "<xdr:col>x") + kTail,
        kHead + std::string(good).replace(good.find("<a:ext "), 7, "<a:nope ") + kTail,
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(rewrite_anchors(c, 1143000, 857250));
    }
}

TEST(DrawingAnchors, GivesEachPictureTheRelationshipAskedFor) {
    const std::string in =
        kHead + anchor(nullptr, 1, 2, 2, 6) + anchor(nullptr, 10, 1000, 11, 1004) + kTail;
    std::vector<std::pair<long, long>> asked;
    // The callback gets the zero-based column and row of the start cell, and its answer replaces
    // the picture's r:embed value.
    const auto out = rewrite_anchors(in, 1143000, 857250, [&](long col, long row) {
        asked.emplace_back(col, row);
        return std::optional<std::string>("rId" + std::to_string(100 + col));
    });
    ASSERT_TRUE(out);
    // One question for each picture, in document order.
    EXPECT_EQ(asked, (std::vector<std::pair<long, long>>{{1, 2}, {10, 1000}}));
    std::string expected_out = kHead + expected(1, 2) + expected(10, 1000) + kTail;
    // The search includes the closing quote but the replaced length does not, so the quote stays:
    // rId2 becomes rId101, and below rId11 becomes rId110.
    expected_out.replace(expected_out.find("rId2\""), 4, "rId101");
    expected_out.replace(expected_out.find("rId11\""), 5, "rId110");
    EXPECT_EQ(*out, expected_out);

    // A picture the callback does not know is an error, not a picture without an image.
    EXPECT_FALSE(rewrite_anchors(in, 1143000, 857250,
                                 [](long, long) { return std::optional<std::string>(); }));
}

TEST(PackageFinish, TellsCompletePartsFromCutOnes) {
    // Whitespace after the root, a comment before it, a prefixed name and a self-closing root all
    // count as complete. Ending on some close tag is not enough: "</si></si>" closes the wrong
    // element when the root is sst.
    struct Case {
        const char* xml;
        bool complete;
    } const cases[] = {
        {"<?xml version=\"1.0\"?>\n<sst count=\"1\"><si><t>a</t></si></sst>", true},
        {"<?xml version=\"1.0\"?><sst><si><t>a</t></si></sst>\r\n", true},
        {"<!-- note --><x:root xmlns:x=\"u\"><x:a/></x:root>", true},
        {"<?xml version=\"1.0\"?><root/>", true},
        {"<?xml version=\"1.0\"?><sst count=\"1\"><si><t>a</t></si></ss", false},
        {"<?xml version=\"1.0\"?><sst count=\"1\"><si><t>a</t></si>", false},
        {"<?xml version=\"1.0\"?><sst><si><t>a</t></si></si>", false},
        {"<?xml version=\"1.0\"?><root><a/>", false},
        {"<?xml version=\"1.0\"?>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        velmora::xlsx::XmlEnds ends;
        ends.feed(c.xml);
        EXPECT_EQ(ends.complete(), c.complete);
    }

    // A long part, seen a piece at a time: its head and its tail decide.
    const std::string rows = std::string(100000, 'r');
    const std::string whole =
        "<?xml version=\"1.0\"?><worksheet><sheetData>" + rows + "</sheetData></worksheet>";
    // The whole text, the text without its last ">", and a cut in the middle of the long run of
    // characters.
    for (std::size_t cut : {whole.size(), whole.size() - 1, whole.size() / 2}) {
        SCOPED_TRACE(cut);
        velmora::xlsx::XmlEnds ends;
        // The last piece is clamped to the cut: the whole text has 100067 characters, so 33 pieces
        // of 3000 are followed by one of 1067.
        for (std::size_t at = 0; at < cut; at += 3000) {
            ends.feed(std::string_view(whole).substr(at, std::min<std::size_t>(3000, cut - at)));
        }
        EXPECT_EQ(ends.complete(), cut == whole.size());
    }
}

} // namespace
