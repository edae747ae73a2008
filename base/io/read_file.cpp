#include "read_file.h"

#include <cerrno>

#include <QFile>

namespace velmora::io {

Error read_error(int error_number) {
    switch (error_number) {
    case EACCES:
    case EPERM:
        return {ErrorKind::NoPermission, QStringLiteral("没有读取权限")};
    case ENAMETOOLONG:
        return {ErrorKind::TooLarge, QStringLiteral("路径过长，超过系统允许的长度")};
#ifdef ELOOP
    case ELOOP:
        return {ErrorKind::Failed, QStringLiteral("符号链接层数过多或形成循环")};
#endif
    default:
        return {kind_of_errno(error_number),
                QStringLiteral("无法读取文件（%1）").arg(qt_error_string(error_number))};
    }
}

Error read_error(const QFileDevice& file) {
    if (file.error() == QFileDevice::PermissionsError) {
        return {ErrorKind::NoPermission, QStringLiteral("没有读取权限")};
    }
    return {ErrorKind::Failed, QStringLiteral("无法读取文件（%1）").arg(file.errorString())};
}

Result<QByteArray> read_file(const QString& path, qint64 max_size) {
    const Error too_large{ErrorKind::TooLarge, QStringLiteral("文件过大")};
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt reports a refused open as a plain open error; the system's number tells.
        const int e = errno;
        return e != 0 ? read_error(e) : read_error(file);
    }
    if (max_size >= 0 && file.size() > max_size) {
        return too_large;
    }
    // A file that grows while it is read is still read only up to the limit.
    QByteArray bytes = max_size >= 0 ? file.read(max_size + 1) : file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return read_error(file);
    }
    if (max_size >= 0 && bytes.size() > max_size) {
        return too_large;
    }
    return bytes;
}

} // namespace velmora::io
