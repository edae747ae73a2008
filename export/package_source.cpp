#include "package_source.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "cancel_token.h"
#include "checkpoint.h"
#include "native_path.h"
#include "temporaries.h"

#ifdef Q_OS_WIN
#include <windows.h>

#include "system_name.h"
#endif

namespace velmora::xlsx {
namespace {

// The rewrite as libzip writes it: each part's local header, its data, then the header once
// more, with the sizes, at the place it was first written. Held here until some megabytes have
// come, the header's second writing lands in memory, and the file gets a few large writes instead
// of several small ones, and seeks, for each of thousands of pictures.
class BufferedOut {
public:
    explicit BufferedOut(const QString& path)
        : file_(path) {}

    bool open() { return file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool write(const char* data, qint64 len) {
        const qint64 end = start_ + static_cast<qint64>(held_.size());
        if (!held_.empty() && (pos_ < start_ || pos_ > end) && !flush()) {
            return false;
        }
        if (held_.empty()) {
            start_ = pos_;
        }
        const auto at = static_cast<std::size_t>(pos_ - start_);
        const auto n = static_cast<std::size_t>(len);
        if (at + n > held_.size()) {
            held_.resize(at + n);
        }
        std::memcpy(held_.data() + at, data, n);
        pos_ += len;
        size_ = std::max(size_, pos_);
        return held_.size() < kHold || flush();
    }

    bool seek(qint64 at) {
        if (at < 0) {
            return false;
        }
        pos_ = at;
        return true;
    }
    qint64 pos() const { return pos_; }
    qint64 size() const { return size_; }

    bool flush() {
        if (held_.empty()) {
            return true;
        }
        const auto n = static_cast<qint64>(held_.size());
        if (!file_.seek(start_) || file_.write(held_.data(), n) != n) {
            return false;
        }
        held_.clear();
        return true;
    }
    void close() { file_.close(); }

private:
    static constexpr std::size_t kHold = std::size_t{4} << 20;

    QFile file_;
    std::vector<char> held_; // the bytes from start_ on
    qint64 start_ = 0;
    qint64 pos_ = 0;
    qint64 size_ = 0;
};

// Reading goes to libzip's own source over the file; writing to the known temporary.
struct Package {
    QString path;
    const tasks::CancelToken* cancel = nullptr;
    std::exception_ptr* thrown = nullptr;
    zip_source_t* original = nullptr;
    std::unique_ptr<io::TempFile> rewrite;
    std::unique_ptr<BufferedOut> out;
    zip_error_t error;
};

zip_int64_t fail(Package& p, int zip_code, int system_code) {
    zip_error_set(&p.error, zip_code, system_code);
    return -1;
}

zip_int64_t failed_original(Package& p) {
    const zip_error_t* e = zip_source_error(p.original);
    return fail(p, zip_error_code_zip(e), zip_error_code_system(e));
}

zip_int64_t begin_write(Package& p) {
    int error_number = 0;
    p.rewrite = io::TempFile::create(QFileInfo(p.path).absolutePath(), QFileInfo(p.path).fileName(),
                                     &error_number);
    if (!p.rewrite) {
        return fail(p, ZIP_ER_TMPOPEN, error_number);
    }
    p.out = std::make_unique<BufferedOut>(p.rewrite->path());
    errno = 0;
    if (!p.out->open()) {
        const int e = errno;
        p.rewrite.reset();
        return fail(p, ZIP_ER_TMPOPEN, e);
    }
    io::checkpoint("package-rewrite");
    return 0;
}

// The rewritten package in the original's place. Windows' rename refuses an existing target
// and reads names in the ANSI code page; MoveFileExW replaces, by the names' own characters.
bool replace_original(Package& p, int* error_number) {
#ifdef Q_OS_WIN
    const std::wstring from = io::system_name(p.rewrite->path()).toStdWString();
    const std::wstring to = io::system_name(p.path).toStdWString();
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    const DWORD e = GetLastError();
    *error_number = e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL        ? ENOSPC
                    : e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION ? EACCES
                                                                               : EIO;
    return false;
#else
    if (std::rename(native_path(p.rewrite->path()).constData(), native_path(p.path).constData()) ==
        0) {
        return true;
    }
    *error_number = errno;
    return false;
#endif
}

zip_int64_t commit_write(Package& p) {
    errno = 0;
    const bool flushed = p.out->flush();
    const int e = errno;
    p.out->close();
    if (!flushed) {
        return fail(p, ZIP_ER_WRITE, e);
    }
    int error_number = 0;
    if (!replace_original(p, &error_number)) {
        return fail(p, ZIP_ER_RENAME, error_number);
    }
    p.rewrite->keep();
    p.rewrite.reset();
    p.out.reset();
    return 0;
}

zip_int64_t seek_write(Package& p, void* data, zip_uint64_t len) {
    const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &p.error);
    if (!args) {
        return -1;
    }
    qint64 base = 0;
    if (args->whence == SEEK_CUR) {
        base = p.out->pos();
    } else if (args->whence == SEEK_END) {
        base = p.out->size();
    }
    const qint64 at = base + args->offset;
    if (!p.out->seek(at)) {
        return fail(p, ZIP_ER_SEEK, errno);
    }
    return 0;
}

zip_int64_t command(Package& p, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        return zip_source_open(p.original) == 0 ? 0 : failed_original(p);
    case ZIP_SOURCE_READ: {
        const zip_int64_t n = zip_source_read(p.original, data, len);
        return n >= 0 ? n : failed_original(p);
    }
    case ZIP_SOURCE_CLOSE:
        return zip_source_close(p.original) == 0 ? 0 : failed_original(p);
    case ZIP_SOURCE_STAT:
        if (len < sizeof(zip_stat_t)) {
            return fail(p, ZIP_ER_INVAL, 0);
        }
        if (zip_source_stat(p.original, static_cast<zip_stat_t*>(data)) != 0) {
            return failed_original(p);
        }
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_SEEK: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &p.error);
        if (!args) {
            return -1;
        }
        return zip_source_seek(p.original, args->offset, args->whence) == 0 ? 0
                                                                            : failed_original(p);
    }
    case ZIP_SOURCE_TELL: {
        const zip_int64_t at = zip_source_tell(p.original);
        return at >= 0 ? at : failed_original(p);
    }
    case ZIP_SOURCE_BEGIN_WRITE:
        return begin_write(p);
    case ZIP_SOURCE_WRITE: {
        // A write is at most a compressed part's block: a stopped run waits no longer.
        if (tasks::stop_requested(p.cancel)) {
            return fail(p, ZIP_ER_CANCELLED, 0);
        }
        errno = 0;
        const auto n = static_cast<qint64>(len);
        return p.out->write(static_cast<const char*>(data), n) ? n : fail(p, ZIP_ER_WRITE, errno);
    }
    case ZIP_SOURCE_SEEK_WRITE:
        return seek_write(p, data, len);
    case ZIP_SOURCE_TELL_WRITE:
        return p.out->pos();
    case ZIP_SOURCE_COMMIT_WRITE:
        return commit_write(p);
    case ZIP_SOURCE_ROLLBACK_WRITE:
        p.out.reset();
        p.rewrite.reset(); // removes the temporary
        return 0;
    case ZIP_SOURCE_REMOVE:
        return QFile::remove(p.path) ? 0 : fail(p, ZIP_ER_REMOVE, errno);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&p.error, data, len);
    case ZIP_SOURCE_FREE:
        zip_source_free(p.original);
        zip_error_fini(&p.error);
        delete &p;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        return fail(p, ZIP_ER_OPNOTSUPP, 0);
    }
}

zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    Package& p = *static_cast<Package*>(state);
    try {
        return command(p, data, len, cmd);
    } catch (...) {
        if (!*p.thrown) {
            *p.thrown = std::current_exception();
        }
        return fail(p, ZIP_ER_INTERNAL, 0);
    }
}

} // namespace

zip_source_t* rewritable_package(const QString& path, const tasks::CancelToken* cancel,
                                 std::exception_ptr* thrown, zip_error_t* error) {
    auto p = std::make_unique<Package>();
    p->path = path;
    p->cancel = cancel;
    p->thrown = thrown;
    zip_error_init(&p->error);
    p->original = zip_source_file_create(native_path(path).constData(), 0, -1, error);
    if (!p->original) {
        zip_error_fini(&p->error);
        return nullptr;
    }
    zip_source_t* source = zip_source_function_create(callback, p.get(), error);
    if (!source) {
        zip_source_free(p->original);
        zip_error_fini(&p->error);
        return nullptr;
    }
    p.release(); // freed by ZIP_SOURCE_FREE
    return source;
}

} // namespace velmora::xlsx
