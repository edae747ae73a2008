#include "cell_text.h"

namespace velmora::xlsx {
namespace {

bool is_hex(QChar c) {
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// "_x", one to four hexadecimal digits and "_" starting at i. Excel decodes exactly four
// digits; LibreOffice also fewer. Escaping the underscore keeps the text for both.
bool escape_pattern_at(const QString& s, int i) {
    if (i + 3 >= s.size() || s.at(i) != QLatin1Char('_') || s.at(i + 1) != QLatin1Char('x')) {
        return false;
    }
    int j = i + 2;
    while (j < s.size() && j < i + 6 && is_hex(s.at(j))) {
        ++j;
    }
    return j > i + 2 && j < s.size() && s.at(j) == QLatin1Char('_');
}

bool needs_escape(char32_t c) {
    return (c < 0x20 && c != U'\t' && c != U'\n') || c == 0xFFFE || c == 0xFFFF ||
           (c >= 0xD800 && c <= 0xDFFF);
}

// One character of the source: its UTF-16 length, and whether it is written as _xHHHH_.
struct Step {
    int units;
    bool escaped;
    char32_t value;
};

Step step_at(const QString& s, int i) {
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        return {2, false, QChar::surrogateToUcs4(c, s.at(i + 1))};
    }
    const char32_t u = c.unicode();
    if (needs_escape(u)) {
        return {1, true, u};
    }
    if (escape_pattern_at(s, i)) {
        return {1, true, u};
    }
    return {1, false, u};
}

constexpr int kEscapeLength = 7; // _xHHHH_

void append_escape(QString& out, char32_t c) {
    out += QStringLiteral("_x");
    out += QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    out += QLatin1Char('_');
}

// The escaped form of s[0, end).
QString escape_prefix(const QString& s, int end) {
    QString out;
    out.reserve(end);
    for (int i = 0; i < end;) {
        const Step st = step_at(s, i);
        if (st.escaped) {
            append_escape(out, st.value);
        } else {
            out.append(s.constData() + i, st.units);
        }
        i += st.units;
    }
    return out;
}

} // namespace

QByteArray cell_xml_text(const QString& text) {
    // Escaped length in characters, counted as libxlsxwriter counts them; a surrogate pair is
    // one character. Plain texts skip all of this and are written as they are.
    int escaped_chars = 0;
    bool any_escape = false;
    for (int i = 0; i < text.size();) {
        const Step st = step_at(text, i);
        escaped_chars += st.escaped ? kEscapeLength : 1;
        any_escape = any_escape || st.escaped;
        i += st.units;
    }
    if (text.size() <= kMaxCellUnits && escaped_chars <= kMaxCellUnits) {
        return any_escape ? escape_prefix(text, text.size()).toUtf8() : text.toUtf8();
    }

    const QString marker = text::cut_marker();
    const int budget =
        kMaxCellUnits - static_cast<int>(marker.size()); // the marker is plain BMP text
    int end = 0;
    int chars = 0;
    while (end < text.size()) {
        const Step st = step_at(text, end);
        const int next_chars = chars + (st.escaped ? kEscapeLength : 1);
        if (end + st.units > budget || next_chars > budget) {
            break;
        }
        chars = next_chars;
        end += st.units;
    }
    return (escape_prefix(text, end) + marker).toUtf8();
}

} // namespace velmora::xlsx
