#include "atomic_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "cancel_token.h"
#include "checkpoint.h"
#include "output_target.h"
#include "system_name.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora::io {
namespace {

QString folder_missing(const QString& folder) {
    return QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(folder));
}
QString not_a_folder(const QString& path) {
    return QStringLiteral("%1 不是文件夹").arg(QDir::toNativeSeparators(path));
}
bool names_a_folder(const QString& path) {
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1String("/.")) ||
           path.endsWith(QLatin1String("/..")) || path == QLatin1String(".") ||
           path == QLatin1String("..")
#ifdef Q_OS_WIN
           || path.endsWith(QLatin1Char('\\'))
#endif
        ;
}
QString no_permission(const QString& folder) {
    return QStringLiteral("没有在文件夹 %1 中写入的权限").arg(QDir::toNativeSeparators(folder));
}
QString in_use() {
    return QStringLiteral("文件正被其他程序使用，请关闭后重试");
}
QString disk_full() {
    return QStringLiteral("磁盘空间不足");
}

// The first folder up from `path` that exists, or empty.
QString nearest_existing(QString path) {
    while (!path.isEmpty()) {
        if (QFileInfo::exists(path)) {
            return path;
        }
        const QString up = QFileInfo(path).path();
        if (up == path) {
            return {};
        }
        path = up;
    }
    return {};
}

// Flushes the file's contents to the disk, so that replacing an earlier file cannot leave an
// empty one after a power cut.
void sync_to_disk(int handle) {
#ifdef Q_OS_WIN
    _commit(handle);
#else
    ::fsync(handle);
#endif
}

void sync_to_disk(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) {
        sync_to_disk(f.handle());
    }
}

QString read_only(const QString& path) {
    return QStringLiteral("没有写入文件 %1 的权限").arg(QDir::toNativeSeparators(path));
}

// Whether this process may write the existing file at `path`, judged as the system would
// judge an open for writing (root passes).
bool may_write(const QString& path) {
#ifdef Q_OS_WIN
    return QFileInfo(path).isWritable();
#else
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
#endif
}

#ifndef Q_OS_WIN
// Opens an existing device, FIFO or descriptor for writing, as it is: no file is created. A
// FIFO's open waits for a reader; a signal that stops the run interrupts the wait.
int open_special(const QString& path, const tasks::CancelToken* cancel) {
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR && !tasks::stop_requested(cancel));
    return fd;
}

// Writes everything, unless a signal that stops the run interrupts a write that waits.
bool write_all(int fd, const char* data, qint64 size, const tasks::CancelToken* cancel) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR && !tasks::stop_requested(cancel)) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}
#endif

} // namespace

QString cause_of_errno(int error_number, const QString& folder) {
    switch (error_number) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return disk_full();
    case EACCES:
    case EPERM:
    case EROFS:
        return no_permission(folder);
    case ENOENT:
        return folder_missing(folder);
    case ENOTDIR:
        return not_a_folder(folder);
    case EISDIR:
        return QStringLiteral("目标是一个文件夹");
    case EBUSY:
    case ETXTBSY:
        return in_use();
    case EFBIG:
        return QStringLiteral("文件超过系统允许的大小");
    case ELOOP:
        return QStringLiteral("符号链接层数过多或形成循环");
    default:
        return {};
    }
}

AtomicSave::AtomicSave(QString target, SaveTexts texts, const tasks::CancelToken* cancel)
    : target_(std::move(target))
    , texts_(std::move(texts))
    , cancel_(cancel) {}

AtomicSave::~AtomicSave() {
    file_.reset();
    temp_file_.reset(); // removed unless it became the target
    scratch_.reset();
}

Error AtomicSave::failure(ErrorKind kind, const QString& cause) const {
    return Error{kind, texts_.failure.arg(QDir::toNativeSeparators(target_), cause)};
}

Error AtomicSave::cancelled() const {
    return failure(ErrorKind::Cancelled, QStringLiteral("已取消"));
}

Error AtomicSave::system_failure(int error_number) const {
    const QString cause = cause_of_errno(error_number, folder_);
    return failure(kind_of_errno(error_number),
                   cause.isEmpty() ? QString::fromLocal8Bit(std::strerror(error_number)) : cause);
}

Status AtomicSave::begin(Writer writer) {
    if (target_.isEmpty()) {
        return failure(ErrorKind::NotFound, QStringLiteral("未指定文件名"));
    }
    const OutputTarget resolved = resolve_output(target_);
    final_ = resolved.path;
    folder_ = QFileInfo(final_).absolutePath();
    if (resolved.error_number != 0) {
        return system_failure(resolved.error_number);
    }
    // "results/" names a folder, as cp reads it: never a file called "results".
    if (names_a_folder(target_) && resolved.kind != OutputTarget::Kind::Folder) {
        return failure(ErrorKind::WrongKind, not_a_folder(target_));
    }
    switch (resolved.kind) {
    case OutputTarget::Kind::Folder:
        return failure(ErrorKind::WrongKind,
                       QStringLiteral("%1 是一个文件夹，不能用作%2的文件名")
                           .arg(QDir::toNativeSeparators(target_), texts_.what));
    case OutputTarget::Kind::Regular:
        if (!may_write(final_)) {
            return failure(ErrorKind::NoPermission, read_only(target_));
        }
        break;
    case OutputTarget::Kind::Missing:
        break;
    case OutputTarget::Kind::Special:
        direct_ = true;
        return begin_direct(writer);
    }

    const QFileInfo folder(folder_);
    if (!folder.exists()) {
        const QString existing = nearest_existing(folder_);
        if (!existing.isEmpty() && !QFileInfo(existing).isDir()) {
            return failure(ErrorKind::WrongKind, not_a_folder(existing));
        }
        return failure(ErrorKind::NotFound, folder_missing(folder_));
    }
    if (!folder.isDir()) {
        return failure(ErrorKind::WrongKind, not_a_folder(folder_));
    }
    // A hidden name beside the target; the same folder makes the final rename a single step.
    int error_number = 0;
    temp_file_ = TempFile::create(folder_, QFileInfo(final_).fileName(), &error_number);
    if (!temp_file_) {
        const QString cause = cause_of_errno(error_number, folder_);
        return failure(kind_of_errno(error_number),
                       cause.isEmpty() ? QStringLiteral("无法创建临时文件") : cause);
    }
    temp_ = temp_file_->path();
    if (writer == Writer::Device) {
        file_ = std::make_unique<QFile>(temp_);
        errno = 0;
        if (!file_->open(QIODevice::WriteOnly)) {
            return write_failure(errno, file_->errorString());
        }
    }
    return {};
}

Status AtomicSave::begin_direct(Writer writer) {
#ifdef Q_OS_WIN
    Q_UNUSED(writer);
    return failure(ErrorKind::WrongKind, QStringLiteral("不是普通文件"));
#else
    if (!may_write(final_)) {
        return failure(ErrorKind::NoPermission, read_only(target_));
    }
    if (writer == Writer::ByName) {
        // The library needs a file it can seek in; the device gets its bytes on commit.
        int error_number = 0;
        scratch_ = TempFolder::create(&error_number);
        if (scratch_) {
            temp_file_ =
                TempFile::create(scratch_->path(), QFileInfo(final_).fileName(), &error_number);
        }
        if (!temp_file_) {
            return write_failure(error_number, QStringLiteral("无法创建临时文件"));
        }
        temp_ = temp_file_->path();
        return {};
    }
    const int fd = open_special(final_, cancel_);
    if (fd < 0) {
        const int e = errno;
        if (tasks::stop_requested(cancel_)) {
            return cancelled();
        }
        return e == EACCES || e == EPERM
                   ? failure(ErrorKind::NoPermission, read_only(target_))
                   : write_failure(e, QString::fromLocal8Bit(std::strerror(e)));
    }
    file_ = std::make_unique<QFile>();
    if (!file_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return write_failure(0, file_->errorString());
    }
    return {};
#endif
}

QIODevice& AtomicSave::device() {
    Q_ASSERT(file_);
    return *file_;
}

Error AtomicSave::write_failure(int error_number, const QString& detail) const {
    const QString cause = cause_of_errno(error_number, folder_);
    if (!cause.isEmpty()) {
        return failure(kind_of_errno(error_number), cause);
    }
    // Writers do not always keep errno; a nearly full disk explains most other failures.
    const QStorageInfo storage(folder_);
    if (storage.isValid() && storage.bytesAvailable() >= 0 &&
        storage.bytesAvailable() < 1024 * 1024) {
        return failure(ErrorKind::NoSpace, disk_full());
    }
    return failure(ErrorKind::Failed, QStringLiteral("写入失败（%1）").arg(detail));
}

Status AtomicSave::commit() {
    checkpoint("commit");
    if (tasks::stop_requested(cancel_)) {
        return cancelled();
    }
    if (file_) {
        // A buffered tail that cannot be written shows only here.
        errno = 0;
        if (!file_->flush()) {
            return write_failure(errno, file_->errorString());
        }
    }
    if (direct_) {
        Status copied = file_ ? Status() : copy_into_target();
        if (file_) {
            file_->close();
            file_.reset();
        }
        committed_ = static_cast<bool>(copied);
        return copied;
    }
    return commit_by_rename();
}

Status AtomicSave::commit_by_rename() {
    const bool replacing = QFileInfo::exists(final_);
    if (file_) {
        if (replacing) {
            sync_to_disk(file_->handle());
        }
        file_->close();
        file_.reset();
    } else if (replacing) {
        sync_to_disk(temp_);
    }
    if (replacing) {
        QFile::setPermissions(temp_, QFile::permissions(final_));
    }
#ifdef Q_OS_WIN
    const std::wstring from = system_name(temp_).toStdWString();
    const std::wstring to = system_name(final_).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD e = GetLastError();
        if (e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION ||
            (e == ERROR_ACCESS_DENIED && replacing)) {
            return failure(ErrorKind::InUse, in_use());
        }
        if (e == ERROR_ACCESS_DENIED) {
            return failure(ErrorKind::NoPermission, no_permission(folder_));
        }
        if (e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL) {
            return failure(ErrorKind::NoSpace, disk_full());
        }
        return failure(ErrorKind::Failed, QStringLiteral("写入失败（错误 %1）").arg(e));
    }
#else
    errno = 0;
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(final_).constData()) !=
        0) {
        const int e = errno;
        const QString cause = cause_of_errno(e, folder_);
        return failure(
            kind_of_errno(e),
            cause.isEmpty()
                ? QStringLiteral("写入失败（%1）").arg(QString::fromLocal8Bit(std::strerror(e)))
                : cause);
    }
#endif
    temp_file_->keep();
    committed_ = true;
    return {};
}

// The library's finished file, copied into the device as cp would copy it.
Status AtomicSave::copy_into_target() {
#ifdef Q_OS_WIN
    return failure(ErrorKind::WrongKind, QStringLiteral("不是普通文件"));
#else
    QFile from(temp_);
    if (!from.open(QIODevice::ReadOnly)) {
        return write_failure(errno, from.errorString());
    }
    const int fd = open_special(final_, cancel_);
    if (fd < 0) {
        const int e = errno;
        if (tasks::stop_requested(cancel_)) {
            return cancelled();
        }
        return write_failure(e, QString::fromLocal8Bit(std::strerror(e)));
    }
    QByteArray chunk;
    bool ok = true;
    int e = 0;
    while (ok && !(chunk = from.read(1 << 20)).isEmpty()) {
        ok = !tasks::stop_requested(cancel_) &&
             write_all(fd, chunk.constData(), chunk.size(), cancel_);
        e = ok ? 0 : errno;
    }
    if (ok && from.error() != QFileDevice::NoError) {
        ok = false;
    }
    ::close(fd);
    if (tasks::stop_requested(cancel_)) {
        return cancelled();
    }
    if (!ok) {
        return write_failure(e, from.errorString());
    }
    return {};
#endif
}

Status save_file(const QString& path, const SaveTexts& texts,
                 const std::function<bool(QIODevice&)>& produce, const tasks::CancelToken* cancel) {
    AtomicSave save(path, texts, cancel);
    if (Status begun = save.begin(); !begun) {
        return begun;
    }
    errno = 0;
    if (!produce(save.device())) {
        const int e = errno;
        return save.write_failure(e, save.device().errorString());
    }
    return save.commit();
}

} // namespace velmora::io
