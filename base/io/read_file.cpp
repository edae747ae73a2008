#include "read_file.h"

#include <cerrno>

#include <QFile>

namespace velmora::io {

QString system_error_text(int error_number) {
    switch (error_number) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有读取权限");
    case ENAMETOOLONG:
        return QStringLiteral("路径过长，超过系统允许的长度");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("符号链接层数过多或形成循环");
#endif
    default:
        return QStringLiteral("无法读取文件（%1）").arg(qt_error_string(error_number));
    }
}

QString file_error_text(const QFileDevice& file) {
    return file.error() == QFileDevice::PermissionsError
               ? QStringLiteral("没有读取权限")
               : QStringLiteral("无法读取文件（%1）").arg(file.errorString());
}

FileBytes read_file(const QString& path, qint64 max_size) {
    FileBytes out;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt reports a refused open as a plain open error; the system's number tells.
        const int e = errno;
        out.error = e != 0 ? system_error_text(e) : file_error_text(file);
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
        out.error = file_error_text(file);
    } else if (max_size >= 0 && out.bytes.size() > max_size) {
        out.bytes.clear();
        out.too_large = true;
    }
    return out;
}

} // namespace velmora::io
