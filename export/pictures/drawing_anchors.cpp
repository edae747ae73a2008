#include "drawing_anchors.h"

namespace velmora::xlsx {
namespace {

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
    if (embed_for) {
        embed = embed_for(*col, *row);
        if (!embed) {
            return std::nullopt;
        }
    }

    std::string out;
    out.reserve(anchor.size() + 32);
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
        rest = rest.substr(e_b);
    }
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
    out += xml.substr(at);
    return out;
}

AnchorStream::AnchorStream(long cx, long cy, EmbedFor embed_for, Sink out)
    : cx_(cx)
    , cy_(cy)
    , embed_for_(std::move(embed_for))
    , out_(std::move(out)) {}

bool AnchorStream::feed(std::string_view piece) {
    pending_.append(piece);
    const auto last = pending_.rfind(kAnchorClose);
    if (last == std::string::npos) {
        return true;
    }
    const auto end = last + kAnchorClose.size();
    const auto done =
        rewrite_anchors(std::string_view(pending_).substr(0, end), cx_, cy_, embed_for_);
    if (!done || !out_(*done)) {
        return false;
    }
    pending_.erase(0, end);
    return true;
}

bool AnchorStream::finish() {
    const auto done = rewrite_anchors(pending_, cx_, cy_, embed_for_);
    pending_.clear();
    return done && out_(*done);
}

} // namespace velmora::xlsx
