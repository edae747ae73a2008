// The last pass over a written package: the rewrite of libxlsxwriter's picture anchors into
// one-cell anchors of the display size, and the check that no XML part was cut short.

#include <gtest/gtest.h>

#include "drawing_anchors.h"
#include "package_finish.h"

using velmora::xlsx::rewrite_anchors;

namespace {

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
         "</xdr:row><xdr:rowOff>95250</xdr:rowOff></xdr:to><xdr:pic><xdr:spPr><a:xfrm><a:off "
         "x=\"1\" y=\"2\"/><a:ext cx=\"1142857\" cy=\"857143\"/></a:xfrm></xdr:spPr></xdr:pic>"
         "<xdr:clientData/></xdr:twoCellAnchor>";
    return a;
}

std::string expected(int col, int row) {
    return "<xdr:twoCellAnchor><xdr:from><xdr:col>" + std::to_string(col) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>" +
           std::to_string(col) + "</xdr:col><xdr:colOff>1143000</xdr:colOff><xdr:row>" +
           std::to_string(row) +
           "</xdr:row><xdr:rowOff>857250</xdr:rowOff></xdr:to><xdr:pic><xdr:spPr><a:xfrm><a:off "
           "x=\"1\" y=\"2\"/><a:ext cx=\"1143000\" cy=\"857250\"/></a:xfrm></xdr:spPr></xdr:pic>"
           "<xdr:clientData/></xdr:twoCellAnchor>";
}

const std::string kHead = "<?xml version=\"1.0\"?><xdr:wsDr xmlns:xdr=\"x\" xmlns:a=\"a\">";
const std::string kTail = "</xdr:wsDr>";

TEST(DrawingAnchors, PutsEveryPictureIntoItsOwnCell) {
    // B3 spread by libxlsxwriter over C7, and a picture in K1001 with editAs.
    const std::string in =
        kHead + anchor(nullptr, 1, 2, 2, 6) + anchor("oneCell", 10, 1000, 11, 1004) + kTail;
    EXPECT_EQ(rewrite_anchors(in, 1143000, 857250),
              kHead + expected(1, 2) + expected(10, 1000) + kTail);
}

TEST(DrawingAnchors, LeavesADrawingWithoutAnchorsAsItIs) {
    EXPECT_EQ(rewrite_anchors(kHead + kTail, 1143000, 857250), kHead + kTail);
}

TEST(DrawingAnchors, RefusesPartsOfAnotherShape) {
    const std::string good = anchor(nullptr, 1, 2, 2, 6);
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

TEST(PackageFinish, TellsCompletePartsFromCutOnes) {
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
        EXPECT_EQ(velmora::xlsx::xml_part_complete(c.xml), c.complete);
    }
}

} // namespace
