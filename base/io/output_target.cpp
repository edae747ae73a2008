#include "output_target.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora::io {

#ifdef Q_OS_WIN
OutputTarget resolve_output(const QString& path) {
    const QFileInfo info(path);
    OutputTarget out;
    out.path = info.absoluteFilePath();
    out.kind = !info.exists()  ? OutputTarget::Kind::Missing
               : info.isDir()  ? OutputTarget::Kind::Folder
               : info.isFile() ? OutputTarget::Kind::Regular
                               : OutputTarget::Kind::Special;
    return out;
}
#else
namespace {

// The links of /proc and /dev/fd name open descriptors, not paths: a descriptor is written to
// as it is, like a device, whatever it leads to.
bool names_a_descriptor(const QString& path) {
    return path.startsWith(QLatin1String("/proc/")) || path.startsWith(QLatin1String("/dev/fd/"));
}

OutputTarget::Kind kind_of(mode_t mode) {
    if (S_ISREG(mode)) {
        return OutputTarget::Kind::Regular;
    }
    return S_ISDIR(mode) ? OutputTarget::Kind::Folder : OutputTarget::Kind::Special;
}

} // namespace

OutputTarget resolve_output(const QString& path) {
    OutputTarget out;
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // As many links as the system itself follows in one path.
    for (int hop = 0; hop < 40; ++hop) {
        const QByteArray native = QFile::encodeName(current);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0) {
            out.path = current;
            // A loop of links on the way is named as one; for anything else the folder checks
            // say what is wrong on the way.
            if (errno == ELOOP) {
                out.error_number = ELOOP;
            }
            return out; // Missing
        }
        if (!S_ISLNK(st.st_mode)) {
            out.kind = kind_of(st.st_mode);
            out.path = current;
            return out;
        }
        if (names_a_descriptor(current)) {
            out.path = current;
            if (::stat(native.constData(), &st) == 0) {
                const OutputTarget::Kind kind = kind_of(st.st_mode);
                out.kind = kind == OutputTarget::Kind::Folder ? kind : OutputTarget::Kind::Special;
            }
            return out;
        }
        QByteArray target(4096, '\0');
        const ssize_t n =
            ::readlink(native.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (n < 0 || n >= target.size()) {
            out.path = current;
            out.error_number = n < 0 ? errno : ENAMETOOLONG;
            return out;
        }
        target.resize(static_cast<int>(n));
        const QString next = QFile::decodeName(target);
        current = QDir::cleanPath(QDir::isAbsolutePath(next) ? next
                                                             : QFileInfo(current).absolutePath() +
                                                                   QLatin1Char('/') + next);
    }
    out.path = current;
    out.error_number = ELOOP;
    return out;
}
#endif

} // namespace velmora::io
