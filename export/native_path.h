#pragma once
// A file name as libxlsxwriter and libzip open it: UTF-8 on Windows, where both turn it into
// a wide-character name (in the extended-length form when the path is long), and the local
// file-name encoding elsewhere.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "system_name.h"

namespace velmora::xlsx {

inline QByteArray native_path(const QString& path) {
#ifdef Q_OS_WIN
    return io::system_name(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

} // namespace velmora::xlsx
