#include "native_file.h"

#include <cerrno>

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "read_file.h"

namespace velmora {

Error not_a_regular_file() {
    // A pipe would block the reading and a device might never end: only files are read.
    return {ErrorKind::WrongKind, QStringLiteral("不是普通文件（可能是管道或设备）")};
}

#ifdef Q_OS_UNIX

FileFacts file_facts(const FilePath& path) {
    FileFacts facts;
    struct stat st {};
    if (::stat(path.native().constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            facts.kind = FileFacts::Kind::Missing;
        } else {
            facts.kind = FileFacts::Kind::Unreadable;
            facts.error = io::read_error(errno);
        }
        return facts;
    }
    facts.kind = S_ISDIR(st.st_mode)   ? FileFacts::Kind::Folder
                 : S_ISREG(st.st_mode) ? FileFacts::Kind::File
                                       : FileFacts::Kind::Other;
    facts.size = static_cast<qint64>(st.st_size);
    if (facts.kind == FileFacts::Kind::Folder) {
        const quint64 key[2] = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
        facts.folder_key = QByteArray(reinterpret_cast<const char*>(key), sizeof key);
    }
    return facts;
}

Status InputFile::open(const FilePath& path) {
    // Not blocking: a pipe put there since its facts were taken must not hold the reading up.
    const int fd = ::open(path.native().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return io::read_error(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return not_a_regular_file();
    }
    if (!file_.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return io::read_error(file_);
    }
    return {};
}

#else

FileFacts file_facts(const FilePath& path) {
    FileFacts facts;
    const QFileInfo info(path.shown());
    if (!info.exists()) {
        return facts;
    }
    facts.kind = info.isDir()    ? FileFacts::Kind::Folder
                 : info.isFile() ? FileFacts::Kind::File
                                 : FileFacts::Kind::Other;
    facts.size = info.size();
    if (facts.kind == FileFacts::Kind::Folder) {
        facts.folder_key = info.canonicalFilePath().toUtf8();
    }
    return facts;
}

Status InputFile::open(const FilePath& path) {
    file_.setFileName(path.shown());
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return io::read_error(file_);
    }
    return {};
}

#endif

Result<QByteArray> InputFile::head(qint64 n) {
    QByteArray bytes = file_.read(n);
    if (file_.error() != QFileDevice::NoError || !file_.seek(0)) {
        return io::read_error(file_);
    }
    return bytes;
}

Result<QByteArray> InputFile::read_all() {
    QByteArray bytes = file_.readAll();
    if (file_.error() != QFileDevice::NoError) {
        return io::read_error(file_);
    }
    return bytes;
}

QByteArray InputFile::read_at(qint64 offset, qint64 n) {
    if (!file_.seek(offset)) {
        return {};
    }
    QByteArray bytes = file_.read(n);
    return file_.error() == QFileDevice::NoError ? bytes : QByteArray();
}

} // namespace velmora
