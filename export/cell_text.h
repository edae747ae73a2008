#pragma once
// Texts as a spreadsheet cell can hold them: no longer than a cell allows, and with every
// character that XML cannot carry in the _xHHHH_ form that spreadsheet programs read back.

#include <QByteArray>
#include <QString>

#include "text_util.h"

namespace velmora::xlsx {

// The most a cell holds, in UTF-16 code units, as spreadsheet programs count.
inline constexpr int kMaxCellUnits = 32767;

// The UTF-8 text to store for `text`:
// - U+0000..U+0008, U+000B..U+001F (so also a carriage return, which XML would turn into a
//   line feed), U+FFFE, U+FFFF and unpaired surrogates are written as _xHHHH_;
// - a literal "_x" followed by one to four hexadecimal digits and "_" stays literal: its
//   underscore is written as _x005F_;
// - a text that does not fit is cut at a character boundary and ends with text::cut_marker(). It
//   must fit twice: in 32,767 UTF-16 units as read back, and in 32,767 characters as
//   written, escapes included, which libxlsxwriter checks.
QByteArray cell_xml_text(const QString& text);

} // namespace velmora::xlsx
