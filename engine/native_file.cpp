#include "native_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>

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
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
    return {};
}

InputFile::~InputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

qint64 InputFile::size() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
}

qint64 InputFile::read_at(qint64 offset, char* into, qint64 n) {
    if (fd_ < 0 || offset < 0 || n < 0) {
        return -1;
    }
    qint64 got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, into + got, static_cast<std::size_t>(n - got),
                                  static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return -1;
        }
        if (r == 0) {
            break; // the end of the file
        }
        got += r;
    }
    return got;
}

namespace {

// Reads of up to this many bytes take no look at the file's size first.
constexpr qint64 kSmallRead = 1 << 16;

// `n` bytes from `offset` (fewer at the end), or the system's reason.
Result<QByteArray> read_from(InputFile& file, qint64 offset, qint64 n) {
    QByteArray bytes(static_cast<int>(n), Qt::Uninitialized);
    const qint64 got = file.read_at(offset, bytes.data(), n);
    if (got < 0) {
        return io::read_error(errno);
    }
    bytes.resize(static_cast<int>(got));
    return bytes;
}

} // namespace

Result<QByteArray> InputFile::head(qint64 n) {
    return read_from(*this, 0, n <= kSmallRead ? n : std::min(n, size()));
}

Result<QByteArray> InputFile::read_all() {
    const qint64 n = size();
    if (n >= std::numeric_limits<int>::max()) {
        return io::read_error(EFBIG);
    }
    if (n > 0) {
        return read_from(*this, 0, n);
    }
    // A file that gives no size (as some of the system's own do) is read to its end.
    QByteArray all;
    while (true) {
        const Result<QByteArray> piece = read_from(*this, all.size(), kSmallRead);
        if (!piece) {
            return piece;
        }
        if (piece->isEmpty()) {
            return all;
        }
        all += piece.value();
    }
}

QByteArray InputFile::read_at(qint64 offset, qint64 n) {
    if (n > kSmallRead) {
        n = std::max<qint64>(0, std::min(n, size() - offset));
    }
    const Result<QByteArray> bytes = read_from(*this, offset, n);
    return bytes ? bytes.value() : QByteArray();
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

InputFile::~InputFile() = default;

qint64 InputFile::size() const {
    return file_.size();
}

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

qint64 InputFile::read_at(qint64 offset, char* into, qint64 n) {
    if (!file_.seek(offset)) {
        return -1;
    }
    return file_.read(into, n);
}

#endif

} // namespace velmora
