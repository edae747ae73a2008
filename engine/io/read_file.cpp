#include "read_file.h"

#include <cerrno>

#include <QFile>

namespace velmora::io {

FileBytes read_file(const QString& path, qint64 max_size) {
    FileBytes out;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt reports a refused open as a plain open error; the system's number tells.
        const int e = errno;
        out.error = e == EACCES || e == EPERM || file.error() == QFileDevice::PermissionsError
                        ? QStringLiteral("没有读取权限")
                        : QStringLiteral("无法读取文件（%1）").arg(file.errorString());
        return out;
    }
    if (max_size >= 0 && file.size() > max_size) {
        out.too_large = true;
        return out;
    }
    // A file that grows while it is read is still read only up to the limit.
    out.bytes = max_size >= 0 ? file.read(max_size + 1) : file.readAll();
    if (file.error() != QFileDevice::NoError) {
        out.bytes.clear();
        out.error = QStringLiteral("无法读取文件（%1）").arg(file.errorString());
    } else if (max_size >= 0 && out.bytes.size() > max_size) {
        out.bytes.clear();
        out.too_large = true;
    }
    return out;
}

} // namespace velmora::io
