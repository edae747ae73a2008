#pragma once
// A file name as libxlsxwriter and libzip open it: UTF-8 on Windows, where both turn it into
// a wide-character name, and the local file-name encoding elsewhere.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace velmora::xlsx {

inline QByteArray native_path(const QString& path) {
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

} // namespace velmora::xlsx
