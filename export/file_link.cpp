#include "file_link.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace velmora::xlsx {
namespace {

// Windows names a file also through the Win32 namespaces (\\?\C:\…, \\.\C:\…,
// \\?\UNC\server\share\…); a link must hold the plain path for spreadsheet programs to
// open it, or "file:////./C:/…" names a server called ".".
QString plain_path(const QString& path) {
#ifdef Q_OS_WIN
    const QString p = QDir::fromNativeSeparators(path);
    if (p.startsWith(QLatin1String("//?/UNC/"), Qt::CaseInsensitive)) {
        return QStringLiteral("//") + p.mid(8);
    }
    if (p.startsWith(QLatin1String("//?/")) || p.startsWith(QLatin1String("//./"))) {
        return p.mid(4);
    }
#endif
    return path;
}

// Whether a link could open the file at `path` and spreadsheet programs take it, as far as
// its characters tell.
bool linkable_characters(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const int n = path.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = path.at(i);
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xFFFE || u == 0xFFFF) {
            return false;
        }
        if (c.isHighSurrogate() && i + 1 < n && path.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return false;
        }
    }
    return true;
}

// A name in the system's own bytes that are not its UTF-8 is linked by those bytes.
bool linked_by_own_bytes(const QByteArray& native_path) {
    return !native_path.isEmpty() && QString::fromUtf8(native_path).toUtf8() != native_path;
}

} // namespace

bool can_link(const QString& path) {
    return linkable_characters(path) && file_url(path).size() <= kMaxUrlLength;
}

std::optional<FileLink> link_to(const QString& path, const QByteArray& native_path) {
    if (!linkable_characters(path)) {
        return std::nullopt;
    }
    QByteArray url = file_url(path);
    if (url.size() > kMaxUrlLength) {
        return std::nullopt;
    }
    if (linked_by_own_bytes(native_path)) {
        url = file_url(path, native_path);
    }
    return FileLink{path, url};
}

QByteArray file_url(const QString& path, const QByteArray& native_path) {
    if (!linked_by_own_bytes(native_path)) {
        return QUrl::fromLocalFile(plain_path(path)).toEncoded();
    }
    QByteArray absolute = native_path;
    if (!absolute.startsWith('/')) {
        absolute = QFile::encodeName(QDir::currentPath()) + '/' + absolute;
    }
    return "file://" + absolute.toPercentEncoding("/");
}

QString link_tip(const QString& path) {
    constexpr int kMaxTip = 255;
    const QString tip = QDir::toNativeSeparators(path);
    if (tip.size() <= kMaxTip) {
        return tip;
    }
    int keep = kMaxTip - 1;
    if (tip.at(keep - 1).isHighSurrogate()) {
        --keep;
    }
    return tip.left(keep) + QChar(0x2026);
}

} // namespace velmora::xlsx
