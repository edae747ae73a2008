// display_text on rows of arbitrary UTF-16 items (lone surrogates included). The display form
// must be read back, by the quoting rules it follows, into exactly the items it came from, and
// must show nothing that does not print; a text shows as itself.

#include <cstdint>
#include <optional>

#include "extract_types.h"
#include "fuzz_check.h"
#include "text_util.h"

using namespace velmora;
using velmora::fuzz::require;

namespace {

bool hex_digits(const QString& s, int at, int n, char32_t* out) {
    if (at + n > s.size()) {
        return false;
    }
    bool ok = false;
    const uint value = s.mid(at, n).toUInt(&ok, 16);
    for (int i = at; i < at + n; ++i) {
        const QChar c = s.at(i);
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false; // lower case only
        }
    }
    *out = value;
    return ok;
}

// Reads a display text back into the row's items, or nothing when it breaks the form.
std::optional<QStringList> parse_row(const QString& s) {
    if (!s.startsWith(QLatin1Char('[')) || !s.endsWith(QLatin1Char(']'))) {
        return std::nullopt;
    }
    QStringList items;
    int i = 1;
    const int end = s.size() - 1;
    while (i < end) {
        if (!items.isEmpty()) {
            if (s.mid(i, 2) != QLatin1String(", ")) {
                return std::nullopt;
            }
            i += 2;
        }
        const QChar quote = s.at(i);
        if (quote != QLatin1Char('\'') && quote != QLatin1Char('"')) {
            return std::nullopt;
        }
        ++i;
        QString item;
        while (true) {
            if (i >= end) {
                return std::nullopt;
            }
            const QChar c = s.at(i);
            if (c == quote) {
                ++i;
                break;
            }
            if (c != QLatin1Char('\\')) {
                item += c;
                ++i;
                continue;
            }
            if (i + 1 >= end) {
                return std::nullopt;
            }
            const QChar e = s.at(i + 1);
            char32_t cp = 0;
            i += 2;
            if (e == QLatin1Char('\\') || e == quote) {
                item += e;
            } else if (e == QLatin1Char('t')) {
                item += QLatin1Char('\t');
            } else if (e == QLatin1Char('n')) {
                item += QLatin1Char('\n');
            } else if (e == QLatin1Char('r')) {
                item += QLatin1Char('\r');
            } else if (e == QLatin1Char('x') && hex_digits(s, i, 2, &cp)) {
                item += QChar(static_cast<ushort>(cp));
                i += 2;
            } else if (e == QLatin1Char('u') && hex_digits(s, i, 4, &cp)) {
                item += QChar(static_cast<ushort>(cp));
                i += 4;
            } else if (e == QLatin1Char('U') && hex_digits(s, i, 8, &cp) && cp > 0xFFFF &&
                       cp <= 0x10FFFF) {
                item += QString::fromUcs4(&cp, 1);
                i += 8;
            } else {
                return std::nullopt;
            }
        }
        items << item;
    }
    return items;
}

} // namespace

// The input is UTF-16 (little-endian) code units; U+FFFE separates the row's items, and an
// input of less than one unit is the empty row.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList row;
    if (size >= 2) {
        QString item;
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            const auto unit = static_cast<ushort>(data[i] | (data[i + 1] << 8));
            if (unit == 0xFFFE) {
                row << item;
                item.clear();
            } else {
                item += QChar(unit);
            }
        }
        row << item;
    }
    const QString shown = display_text(row);
    if (row.isEmpty()) {
        require(shown.isEmpty(), "the empty row shows nothing");
        return 0;
    }
    const std::optional<QStringList> back = parse_row(shown);
    require(back.has_value(), "the display form parses: " + shown.toStdString());
    require(*back == row, "the display form reads back to the items: " + shown.toStdString());
    for (int i = 0; i < shown.size(); ++i) {
        char32_t c = shown.at(i).unicode();
        if (shown.at(i).isHighSurrogate() && i + 1 < shown.size() &&
            shown.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(shown.at(i), shown.at(i + 1));
            ++i;
        }
        require(text::is_printable(c), "the display form shows only printable characters");
    }
    for (const QString& item : row) {
        require(display_text(item) == item, "a text shows as itself");
    }
    return 0;
}
