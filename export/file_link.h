#pragma once
// A file name's link to its document, as the workbook stores it: a file: URL of the absolute
// path, and the path as the link's tip.

#include <optional>

#include <QByteArray>
#include <QString>

#include "sheet_grid.h"

namespace velmora::xlsx {

// The longest link URL spreadsheet programs take.
inline constexpr int kMaxUrlLength = 2079;

// Whether the document at the absolute `path` can be linked: a path holding a control
// character (C0, DEL or C1), a noncharacter or half a surrogate pair is no file a link could
// open, and one of them in a link's address or tip makes spreadsheet programs refuse the whole
// sheet; a URL too long they refuse too. Such names stay plain text.
bool can_link(const QString& path);

// The file: URL of the absolute `path`, every byte outside the unreserved set percent-encoded
// (UTF-8). A name that is not UTF-8 is linked by its own bytes, given as `native_path` (as
// added, which may be relative): its shown text holds U+FFFD in their place.
QByteArray file_url(const QString& path, const QByteArray& native_path = {});
// The link of the document at the absolute `path`: its path and file_url; nothing when
// can_link says no. The URL is made once where can_link and file_url would each make it.
std::optional<FileLink> link_to(const QString& path, const QByteArray& native_path = {});

// The path as the system writes it, cut to the 255 characters a tip holds.
QString link_tip(const QString& path);

} // namespace velmora::xlsx
