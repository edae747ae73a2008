/*
 * Classifies characters and trims, counts and shortens UTF-16 text. The functions that return
 * views give windows onto the caller's buffer, so their results last only as long as it does,
 * while those that return QString do not depend on it. Counting and shortening treat surrogates
 * alike: a high unit followed by a low one is one character, and a lone surrogate also counts as
 * one.
 */
#include "text_util.h"

namespace velmora::text {

bool is_white(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_separator(char32_t c) {
    return c == u':' || c == u'\uFF1A' || c == u'\u3001' || c == u'\uFF0C' || c == u',' ||
           c == u' ' || c == u'\t';
}

// Every white-space and separator character lies in the BMP, so code units can be tested one
// at a time: a surrogate is never one of them.
std::u16string_view trim(std::u16string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && is_white(s[b])) {
        ++b;
    }
    while (e > b && is_white(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

QString trim(const QString& s) {
    const std::u16string_view v = view(s);
    const std::u16string_view t = trim(v);
    // Trimming only removes, so an equal size means nothing was cut, and returning s shares its
    // data instead of copying it.
    if (t.size() == v.size()) {
        return s;
    }
    return to_qstring(t);
}

std::u16string_view drop_leading_separators(std::u16string_view s) {
    std::size_t b = 0;
    while (b < s.size() && is_separator(s[b])) {
        ++b;
    }
    return s.substr(b);
}

QString cut_marker() {
    return QStringLiteral("…[已截断]");
}

int code_point_count(std::u16string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            ++i;
        }
        ++n;
    }
    return n;
}

QString shortened(const QString& s, int max) {
    const std::u16string_view v = view(s);
    if (code_point_count(v) <= max) {
        return s;
    }
    std::size_t end = 0;
    // One place is kept for the ellipsis: "abcdef" with max 4 keeps three characters and gives
    // "abc…".
    for (int kept = 0; kept < max - 1 && end < v.size(); ++kept) {
        const bool pair = v[end] >= 0xD800 && v[end] <= 0xDBFF && end + 1 < v.size() &&
                          v[end + 1] >= 0xDC00 && v[end + 1] <= 0xDFFF;
        end += pair ? 2 : 1;
    }
    return to_qstring(v.substr(0, end)) + QStringLiteral("…");
}

bool is_printable(char32_t c) {
    // The plain space is in Separator_Space itself, so it has to pass before the switch; U+3000,
    // in the same category, is not printable.
    if (c == U' ') {
        return true;
    }
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

} // namespace velmora::text
