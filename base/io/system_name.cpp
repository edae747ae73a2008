#include "system_name.h"

#include <QDir>
#include <QFileInfo>

namespace velmora::io {

QString system_name(const QString& path) {
#ifdef Q_OS_WIN
    const QString extended = QStringLiteral("\\\\?\\");
    QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(extended) || native.startsWith(QLatin1String("\\\\.\\"))) {
        return native;
    }
    native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // A folder's path must leave room for an 8.3 file name (MAX_PATH - 12); a file's for the
    // terminating nul.
    constexpr int kPlainFolderLimit = 248;
    if (native.size() < kPlainFolderLimit) {
        return native;
    }
    if (native.startsWith(QLatin1String("\\\\"))) {
        return extended + QStringLiteral("UNC\\") + native.mid(2);
    }
    return extended + native;
#else
    return path;
#endif
}

} // namespace velmora::io
