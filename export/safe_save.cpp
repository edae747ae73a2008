/*
 * Creates a uniquely named temporary file next to the target, lets the caller fill it through
 * temp_path(), and then renames it over the target. The order is begin(), the writing, then
 * commit(); begin() sets folder_ and temp_, which the later steps and the destructor read.
 * Failures come back as texts that save_error() builds around a cause, and an empty string means
 * success. Unless commit() succeeded, the destructor deletes the temporary file.
 */
#include "safe_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace velmora::xlsx {
namespace {

QString folder_missing(const QString& folder) {
    return QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(folder));
}
QString not_a_folder(const QString& path) {
    return QStringLiteral("%1 不是文件夹").arg(QDir::toNativeSeparators(path));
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
        // The root is its own parent, so an unchanged path means there is nothing left to climb
        // to.
        if (up == path) {
            return {};
        }
        path = up;
    }
    return {};
}

QString random_suffix() {
    // One engine, seeded once, serves all calls, so each call draws the next number of its
    // sequence. In base 36 a 32-bit number takes at most seven digits and letters.
    static std::mt19937 engine{std::random_device{}()};
    return QString::number(engine(), 36);
}

// Flushes the file's contents to the disk, so that replacing an earlier file cannot leave an
// empty one after a power cut.
void sync_to_disk(const QString& path) {
    // ReadWrite keeps the contents, where WriteOnly alone would truncate the finished file. If the
    // file cannot be opened, the flush is skipped and commit() goes on.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        return;
    }
#ifdef Q_OS_WIN
    _commit(f.handle());
#else
    ::fsync(f.handle());
#endif
}

} // namespace

QString save_error(const QString& target, const QString& cause) {
    return QStringLiteral("无法保存工作簿 %1: %2").arg(QDir::toNativeSeparators(target), cause);
}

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
    default:
        // Callers test for this empty text and use their own fallback: begin() takes QFile's error
        // string, commit() the system's text, and write_failure() looks at the free space.
        return {};
    }
}

SafeSave::SafeSave(QString target)
    : target_(std::move(target)) {}

SafeSave::~SafeSave() {
    // temp_ stays empty until begin() has created the file, and after a commit its name has moved
    // to the target, so neither case has anything to remove.
    if (!committed_ && !temp_.isEmpty()) {
        QFile::remove(temp_);
    }
}

QString SafeSave::begin() {
    if (target_.isEmpty()) {
        return save_error(target_, QStringLiteral("未指定文件名"));
    }
    const QFileInfo target(target_);
    folder_ = target.absolutePath();
    const QFileInfo folder(folder_);
    if (!folder.exists()) {
        // A folder can be missing because something above it is a plain file. For /a/b/c where /a
        // is a file, the search returns /a, and the message names /a instead of reporting /a/b/c
        // as missing.
        const QString existing = nearest_existing(folder_);
        if (!existing.isEmpty() && !QFileInfo(existing).isDir()) {
            return save_error(target_, not_a_folder(existing));
        }
        return save_error(target_, folder_missing(folder_));
    }
    if (!folder.isDir()) {
        return save_error(target_, not_a_folder(folder_));
    }
    // Without this check, a folder in the target's place would come to light only at the rename,
    // after the whole workbook was written.
    if (target.isDir()) {
        return save_error(target_, QStringLiteral("%1 是一个文件夹，不能用作工作簿的文件名")
                                       .arg(QDir::toNativeSeparators(target_)));
    }

    // A hidden name beside the target; the same folder makes the final rename a single step.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            QStringLiteral("%1/.%2.%3.tmp").arg(folder_, target.fileName(), random_suffix());
        QFile f(name);
        // Cleared so that a failure that sets no errno reads as 0 and not as some earlier error; 0
        // then leads to QFile's own error text.
        errno = 0;
        // NewOnly fails if the name exists, so creating the file is also the test that the name is
        // free. Only EEXIST draws another suffix; any other error ends begin() at once.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Set only once the file was created here, so the destructor cannot delete a file that
            // belongs to someone else.
            temp_ = name;
            return {};
        }
        const int e = errno;
        if (e != EEXIST) {
            const QString cause = cause_of_errno(e, folder_);
            return save_error(target_, cause.isEmpty() ? f.errorString() : cause);
        }
    }
    return save_error(target_, QStringLiteral("无法创建临时文件"));
}

QString SafeSave::write_failure(int error_number, const QString& detail) const {
    // A number of 0 names no cause and goes on to the free-space test: with 500 KB left the text
    // says the disk is full, with 2 MB left it quotes `detail`.
    QString cause = cause_of_errno(error_number, folder_);
    if (cause.isEmpty()) {
        // Writers do not always keep errno; a nearly full disk explains most other failures.
        const QStorageInfo storage(folder_);
        if (storage.isValid() && storage.bytesAvailable() >= 0 &&
            storage.bytesAvailable() < 1024 * 1024) {
            cause = disk_full();
        } else {
            cause = QStringLiteral("写入失败（%1）").arg(detail);
        }
    }
    return save_error(target_, cause);
}

QString SafeSave::incomplete_write(const QString& part) const {
    // libxlsxwriter builds its parts in the system's temporary folder; a part cut short there
    // means that a disk ran out of space or a size limit was hit.
    return save_error(target_, QStringLiteral("写入不完整（%1），磁盘空间可能不足").arg(part));
}

QString SafeSave::commit() {
    // Read before the move, since afterwards the target exists either way.
    const bool replacing = QFileInfo::exists(target_);
    if (replacing) {
        // The temporary file keeps its own permissions through the move, so those of the file it
        // replaces are copied to it first.
        QFile::setPermissions(temp_, QFile::permissions(target_));
        sync_to_disk(temp_);
    }
#ifdef Q_OS_WIN
    const std::wstring from = QDir::toNativeSeparators(temp_).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target_).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD e = GetLastError();
        QString cause;
        // Access denied is ambiguous: with a target in place it is put down to a program that
        // holds the file, without one to the folder's permissions.
        if (e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION ||
            (e == ERROR_ACCESS_DENIED && replacing)) {
            cause = in_use();
        } else if (e == ERROR_ACCESS_DENIED) {
            cause = no_permission(folder_);
        } else if (e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL) {
            cause = disk_full();
        } else {
            cause = QStringLiteral("写入失败（错误 %1）").arg(e);
        }
        return save_error(target_, cause);
    }
#else
    errno = 0;
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) !=
        0) {
        const int e = errno;
        const QString cause = cause_of_errno(e, folder_);
        return save_error(
            target_,
            cause.isEmpty()
                ? QStringLiteral("写入失败（%1）").arg(QString::fromLocal8Bit(std::strerror(e)))
                : cause);
    }
#endif
    // Reached only after a successful move; on the error returns above it stays false, and the
    // destructor cleans up.
    committed_ = true;
    return {};
}

} // namespace velmora::xlsx
