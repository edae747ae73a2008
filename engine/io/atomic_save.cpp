#include "atomic_save.h"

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

namespace velmora::io {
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
        if (up == path) {
            return {};
        }
        path = up;
    }
    return {};
}

QString random_suffix() {
    static std::mt19937 engine{std::random_device{}()};
    return QString::number(engine(), 36);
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
    default:
        return {};
    }
}

AtomicSave::AtomicSave(QString target, SaveTexts texts)
    : target_(std::move(target))
    , texts_(std::move(texts)) {}

AtomicSave::~AtomicSave() {
    file_.reset();
    if (!committed_ && !temp_.isEmpty()) {
        QFile::remove(temp_);
    }
}

QString AtomicSave::failure(const QString& cause) const {
    return texts_.failure.arg(QDir::toNativeSeparators(target_), cause);
}

QString AtomicSave::begin(Writer writer) {
    if (target_.isEmpty()) {
        return failure(QStringLiteral("未指定文件名"));
    }
    const QFileInfo target(target_);
    folder_ = target.absolutePath();
    const QFileInfo folder(folder_);
    if (!folder.exists()) {
        const QString existing = nearest_existing(folder_);
        if (!existing.isEmpty() && !QFileInfo(existing).isDir()) {
            return failure(not_a_folder(existing));
        }
        return failure(folder_missing(folder_));
    }
    if (!folder.isDir()) {
        return failure(not_a_folder(folder_));
    }
    if (target.isDir()) {
        return failure(QStringLiteral("%1 是一个文件夹，不能用作%2的文件名")
                           .arg(QDir::toNativeSeparators(target_), texts_.what));
    }

    // A hidden name beside the target; the same folder makes the final rename a single step.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            QStringLiteral("%1/.%2.%3.tmp").arg(folder_, target.fileName(), random_suffix());
        auto file = std::make_unique<QFile>(name);
        errno = 0;
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            temp_ = name;
            if (writer == Writer::Device) {
                file_ = std::move(file);
            }
            return {};
        }
        const int e = errno;
        if (e != EEXIST) {
            const QString cause = cause_of_errno(e, folder_);
            return failure(cause.isEmpty() ? file->errorString() : cause);
        }
    }
    return failure(QStringLiteral("无法创建临时文件"));
}

QIODevice& AtomicSave::device() {
    Q_ASSERT(file_);
    return *file_;
}

QString AtomicSave::write_failure(int error_number, const QString& detail) const {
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
    return failure(cause);
}

QString AtomicSave::commit() {
    const bool replacing = QFileInfo::exists(target_);
    if (file_) {
        // A buffered tail that cannot be written shows only here.
        errno = 0;
        if (!file_->flush()) {
            return write_failure(errno, file_->errorString());
        }
        if (replacing) {
            sync_to_disk(file_->handle());
        }
        file_->close();
        file_.reset();
    } else if (replacing) {
        sync_to_disk(temp_);
    }
    if (replacing) {
        QFile::setPermissions(temp_, QFile::permissions(target_));
    }
#ifdef Q_OS_WIN
    const std::wstring from = QDir::toNativeSeparators(temp_).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target_).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD e = GetLastError();
        QString cause;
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
        return failure(cause);
    }
#else
    errno = 0;
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) !=
        0) {
        const int e = errno;
        const QString cause = cause_of_errno(e, folder_);
        return failure(
            cause.isEmpty()
                ? QStringLiteral("写入失败（%1）").arg(QString::fromLocal8Bit(std::strerror(e)))
                : cause);
    }
#endif
    committed_ = true;
    return {};
}

bool save_file(const QString& path, const SaveTexts& texts,
               const std::function<bool(QIODevice&)>& produce, QString* error) {
    AtomicSave save(path, texts);
    QString failed = save.begin();
    if (failed.isEmpty()) {
        errno = 0;
        if (!produce(save.device())) {
            const int e = errno;
            failed = save.write_failure(e, save.device().errorString());
        }
    }
    if (failed.isEmpty()) {
        failed = save.commit();
    }
    if (!failed.isEmpty()) {
        *error = failed;
        return false;
    }
    return true;
}

} // namespace velmora::io
