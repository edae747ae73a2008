#include "document_file.h"

#ifdef Q_OS_UNIX

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "read_file.h"

namespace velmora {

DocumentFile::~DocumentFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool DocumentFile::open(const FilePath& path) {
    // Not blocking: a pipe put there since the walk must not hold the reading up.
    const int fd = ::open(path.native().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<qint64>(st.st_size);
    return true;
}

qint64 DocumentFile::size() const {
    return size_;
}

namespace {

// Fills `out` from its byte `filled` on with the file's bytes from the same place, as far as
// the file goes; gives how far `out` is filled.
Result<qint64> read_into(int fd, QByteArray& out, qint64 filled) {
    while (filled < out.size()) {
        const ssize_t got =
            ::pread(fd, out.data() + filled, static_cast<std::size_t>(out.size() - filled), filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return io::read_error(errno);
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    return filled;
}

} // namespace

Result<QByteArray> DocumentFile::head(qint64 n) {
    QByteArray bytes(static_cast<int>(n), Qt::Uninitialized);
    const Result<qint64> got = read_into(fd_, bytes, 0);
    if (!got) {
        return got.error();
    }
    bytes.truncate(static_cast<int>(got.value()));
    return bytes;
}

Result<QByteArray> DocumentFile::read_all(qint64 limit) {
    // Room for a byte more than its size, where a file that grew since shows: it is then read
    // on to its end, or to a byte past `limit`.
    QByteArray bytes;
    qint64 filled = 0;
    qint64 room = std::min(size_, limit) + 1;
    while (true) {
        bytes.resize(static_cast<int>(room));
        const Result<qint64> got = read_into(fd_, bytes, filled);
        if (!got) {
            return got.error();
        }
        filled = got.value();
        if (filled < room || room > limit) {
            break;
        }
        room = std::min(room * 2, limit + 1);
    }
    bytes.truncate(static_cast<int>(filled));
    return bytes;
}

} // namespace velmora

#else

namespace velmora {

DocumentFile::~DocumentFile() = default;

bool DocumentFile::open(const FilePath& path) {
    // Opening does not tell a device from a file here: the facts do, as before.
    return file_facts(path).kind == FileFacts::Kind::File && file_.open(path);
}

qint64 DocumentFile::size() const {
    return file_.size();
}

Result<QByteArray> DocumentFile::head(qint64 n) {
    return file_.head(n);
}

Result<QByteArray> DocumentFile::read_all(qint64) {
    return file_.read_all();
}

} // namespace velmora

#endif
