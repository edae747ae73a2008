/*
 * Keeps each picture's anchor inside a single cell, its "to" marker on the "from" cell and offset
 * by the display size. rewrite_anchors does so by plain text search in an existing drawing part,
 * copying what lies between the anchors and giving up on the whole part at the first anchor it
 * cannot read. DrawingWriter builds a part from nothing: its constructor writes the opening, add
 * appends an anchor at a position SheetPositions worked out, and finish closes the root element.
 * take may hand over the text in pieces along the way, and has to be called once more after
 * finish.
 */
#include "drawing_anchors.h"

#include <cstdint>
#include <utility>

namespace velmora::xlsx {
namespace {

// Left without its closing bracket, so that the tag is found whether or not it carries attributes
// such as editAs.
constexpr std::string_view kAnchorOpen = "<xdr:twoCellAnchor";
constexpr std::string_view kAnchorClose = "</xdr:twoCellAnchor>";

// The text between <tag> and </tag> inside [from, to) of s, as a number.
std::optional<long> number_in(std::string_view s, std::string_view tag) {
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    const auto a = s.find(open);
    if (a == std::string_view::npos) {
        return std::nullopt;
    }
    const auto start = a + open.size();
    const auto b = s.find(close, start);
    // An empty element is no number, and neither is one with a sign, a blank or any other
    // non-digit: "12" gives 12, "-1" gives nothing.
    if (b == std::string_view::npos || b == start) {
        return std::nullopt;
    }
    long value = 0;
    for (char c : s.substr(start, b - start)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// One anchor, from "<xdr:twoCellAnchor" to its close tag included.
std::optional<std::string> rewrite_one(std::string_view anchor, long cx, long cy,
                                       const EmbedFor& embed_for) {
    const auto tag_end = anchor.find('>');
    const auto from_a = anchor.find("<xdr:from>");
    const auto from_b = anchor.find("</xdr:from>");
    const auto to_a = anchor.find("<xdr:to>");
    constexpr std::string_view kToClose = "</xdr:to>";
    const auto to_b = anchor.find(kToClose);
    // The order matters as much as the presence: the pieces below are cut by these offsets, and a
    // length such as to_a - (tag_end + 1) would wrap round if "to" came before the end of the tag.
    if (tag_end == std::string_view::npos || from_a == std::string_view::npos ||
        from_b == std::string_view::npos || to_a == std::string_view::npos ||
        to_b == std::string_view::npos || !(tag_end < from_a && from_b < to_a && to_a < to_b)) {
        return std::nullopt;
    }
    const std::string_view from = anchor.substr(from_a, from_b - from_a);
    const auto col = number_in(from, "xdr:col");
    const auto row = number_in(from, "xdr:row");
    if (!col || !row) {
        return std::nullopt;
    }
    std::optional<std::string> embed;
    // Without a function the anchor keeps the relationship it has. With one, a cell it knows no
    // picture for fails this anchor, and through it the whole part.
    if (embed_for) {
        embed = embed_for(*col, *row);
        if (!embed) {
            return std::nullopt;
        }
    }

    std::string out;
    out.reserve(anchor.size() + 32);
    // The bare tag drops whatever attributes the old one had. The "from" marker is then copied as
    // it stands, up to where the old "to" marker began.
    out += "<xdr:twoCellAnchor>";
    out += anchor.substr(tag_end + 1, to_a - (tag_end + 1));
    out += "<xdr:to><xdr:col>" + std::to_string(*col) + "</xdr:col><xdr:colOff>" +
           std::to_string(cx) + "</xdr:colOff><xdr:row>" + std::to_string(*row) +
           "</xdr:row><xdr:rowOff>" + std::to_string(cy) + "</xdr:rowOff></xdr:to>";

    // The picture's image, and its own extent, which libxlsxwriter derived from its scale.
    std::string_view rest = anchor.substr(to_b + kToClose.size());
    if (embed) {
        constexpr std::string_view kEmbed = " r:embed=\"";
        const auto e_a = rest.find(kEmbed);
        const auto e_b = e_a == std::string_view::npos ? e_a : rest.find('"', e_a + kEmbed.size());
        if (e_b == std::string_view::npos) {
            return std::nullopt;
        }
        out += rest.substr(0, e_a + kEmbed.size());
        out += *embed;
        // Goes on at the closing quote of the old id, which is thereby left out, and the extent is
        // looked for only after it.
        rest = rest.substr(e_b);
    }
    // The space at the end keeps an <a:extLst> from being taken for the extent.
    constexpr std::string_view kExt = "<a:ext ";
    const auto ext_a = rest.find(kExt);
    const auto ext_b = ext_a == std::string_view::npos ? ext_a : rest.find("/>", ext_a);
    if (ext_b == std::string_view::npos) {
        return std::nullopt;
    }
    out += rest.substr(0, ext_a);
    out += "<a:ext cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/>";
    out += rest.substr(ext_b + 2);
    return out;
}

} // namespace

std::optional<std::string> rewrite_anchors(std::string_view xml, long cx, long cy,
                                           const EmbedFor& embed_for) {
    std::string out;
    out.reserve(xml.size() + xml.size() / 16);
    std::size_t at = 0;
    while (true) {
        const auto a = xml.find(kAnchorOpen, at);
        if (a == std::string_view::npos) {
            break;
        }
        const auto b = xml.find(kAnchorClose, a);
        if (b == std::string_view::npos) {
            return std::nullopt;
        }
        const auto end = b + kAnchorClose.size();
        const auto anchor = rewrite_one(xml.substr(a, end - a), cx, cy, embed_for);
        if (!anchor) {
            return std::nullopt;
        }
        out += xml.substr(at, a - at);
        out += *anchor;
        at = end;
    }
    // The tail after the last anchor. In a part without anchors this is all of it, returned
    // unchanged.
    out += xml.substr(at);
    return out;
}

SheetPositions::SheetPositions(const std::map<long, double>& column_widths)
    : widths_(column_widths)
    , left_{0} {}

// libxlsxwriter's pixels for a column: its width in digits of 7 pixels plus 5 of padding, a
// width under one digit scaled to the 12 pixels of one; 64 for a column left at its default.
long SheetPositions::pixels(long col) const {
    // A width of 10 gives 70 + 5 = 75 pixels, 0.5 gives 6 and 0 gives 0. Both formulas drop the
    // fraction after adding a half, and they meet at a width of 1, which is 12 pixels.
    const auto found = widths_.find(col);
    if (found == widths_.end()) {
        return 64;
    }
    const double width = found->second;
    if (width < 1) {
        return static_cast<long>(static_cast<std::uint32_t>(width * 12 + 0.5));
    }
    return static_cast<long>(static_cast<std::uint32_t>(width * 7 + 0.5)) + 5;
}

SheetPositions::Position SheetPositions::at(long col, long row) {
    // Every row is 20 pixels to libxlsxwriter: it has let go of each row's height by the time
    // it places the pictures.
    constexpr long long kRowPixels = 20;
    // It keeps an offset in 32 bits and writes it signed: far enough down the sheet, the
    // offset goes round.
    const auto emu = [](long long pixels) {
        const auto v = static_cast<long long>(0.5 + 9525.0 * static_cast<double>(pixels));
        // One row is 20 × 9525 = 190500 EMU, so row 11273 (from 0) comes to 2147506500, just past
        // the signed 32-bit range, and is written as -2147460796.
        return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    };
    // left_[c] is the sum of the widths of the columns before c, starting from the 0 of column 0.
    // It grows only up to the column asked for and is kept between calls, so a sheet's many
    // pictures don't add up the same columns again. A col below 0 has no entry.
    while (static_cast<long>(left_.size()) <= col) {
        const long c = static_cast<long>(left_.size()) - 1;
        left_.push_back(left_.back() + pixels(c));
    }
    Position p;
    // Taken for the column asked for, not the one p.col may move on to below; columns of no width
    // add nothing, so both have the same left edge.
    p.x = emu(left_[static_cast<std::size_t>(col)]);
    p.y = emu(kRowPixels * row);
    // A picture put at a column of no width starts in the next column that has one.
    p.col = col;
    // 16383 is the last column of a sheet, counted from 0; the search ends there even if that
    // column has no width.
    while (p.col < 16383 && pixels(p.col) == 0) {
        ++p.col;
    }
    p.row = row;
    return p;
}

DrawingWriter::DrawingWriter(long cx, long cy)
    : cx_(cx)
    , cy_(cy)
    , out_("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
           "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
           "main\">") {}

void DrawingWriter::add(int n, const SheetPositions::Position& at, std::string_view embed) {
    // Both markers use the position's column, so an anchor moved past a column of no width still
    // begins and ends in one cell.
    const std::string col = std::to_string(at.col);
    const std::string row = std::to_string(at.row);
    out_ += "<xdr:twoCellAnchor><xdr:from><xdr:col>";
    out_ += col;
    out_ += "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>";
    out_ += row;
    out_ += "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>";
    out_ += col;
    out_ += "</xdr:col><xdr:colOff>";
    out_ += std::to_string(cx_);
    out_ += "</xdr:colOff><xdr:row>";
    out_ += row;
    out_ += "</xdr:row><xdr:rowOff>";
    out_ += std::to_string(cy_);
    out_ += "</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"";
    // Ids run one ahead of the names: the first picture has id 2 and is called "Picture 1". The
    // caller has to count n up without repeats to keep the ids distinct.
    out_ += std::to_string(n + 1);
    out_ += "\" name=\"Picture ";
    out_ += std::to_string(n);
    out_ += "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
            "<xdr:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships\" r:embed=\"";
    out_ += embed;
    out_ += "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"";
    out_ += std::to_string(at.x);
    out_ += "\" y=\"";
    out_ += std::to_string(at.y);
    out_ += "\"/><a:ext cx=\"";
    out_ += std::to_string(cx_);
    out_ += "\" cy=\"";
    out_ += std::to_string(cy_);
    out_ += "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
            "<xdr:clientData/></xdr:twoCellAnchor>";
}

std::string DrawingWriter::take() {
    // Leaves an empty string behind, so later anchors carry on the same part without a second XML
    // header.
    return std::exchange(out_, {});
}

void DrawingWriter::finish() {
    out_ += "</xdr:wsDr>";
}

} // namespace velmora::xlsx
