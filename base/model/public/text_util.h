#pragma once
// Text helpers that count code points and trim with the engine's own white-space set.
// QString::trimmed follows QChar::isSpace, which leaves U+001C..U+001F in place.

#include <string>
#include <string_view>

#include <QString>

namespace velmora::text {

// U+0009..U+000D, U+001C..U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000. U+200B and U+FEFF are not white space.
bool is_white(char32_t c);

// The seven separators dropped after a keyword: : ： 、 ， , space and tab.
bool is_separator(char32_t c);

// Shown as itself in a display form: a space or any character outside the control, format,
// surrogate, private-use, unassigned and separator categories.
bool is_printable(char32_t c);

std::u16string_view trim(std::u16string_view s);
QString trim(const QString& s);
// Drops separators from the front for as long as the first character is one.
std::u16string_view drop_leading_separators(std::u16string_view s);

// "…[已截断]": ends a text cut to fit a limit, and notes a table cut at a limit, in the
// results and in the workbook alike.
QString cut_marker();

// Number of code points; a surrogate pair counts once.
int code_point_count(std::u16string_view s);

// The text when it has at most `max` code points (at least 1); otherwise its first max - 1
// code points followed by "…". A surrogate pair is never split.
QString shortened(const QString& s, int max);

// Zero-copy view of a QString's UTF-16 code units, valid while the string lives unchanged.
inline std::u16string_view view(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}
// A deep copy; never shares the source buffer.
inline QString to_qstring(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<int>(s.size()));
}

} // namespace velmora::text
