#include "file_identity.h"

#include <QFileInfo>

#include "output_target.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>

#include <QFile>
#endif

namespace velmora::io {

FileIdentity FileIdentity::of(const QString& path) {
    FileIdentity id;
#ifndef Q_OS_WIN
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        id.exists_ = true;
        id.special_ = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        id.device_ = static_cast<unsigned long long>(st.st_dev);
        id.inode_ = static_cast<unsigned long long>(st.st_ino);
        return id;
    }
#else
    // Windows' file names ignore case (C:\Reports\a.xlsx is c:\reports\A.XLSX), and its
    // canonical path keeps the case it was given in.
    const QFileInfo info(path);
    if (info.exists()) {
        id.exists_ = true;
        id.where_ = info.canonicalFilePath().toCaseFolded();
        return id;
    }
#endif
    // Where the file would be created: the last target of its links, in its folder's real
    // place.
    const QFileInfo where(resolve_output(path).path);
    const QString folder = QFileInfo(where.absolutePath()).canonicalFilePath();
    id.where_ =
        (folder.isEmpty() ? where.absolutePath() : folder) + QLatin1Char('/') + where.fileName();
#ifdef Q_OS_WIN
    id.where_ = id.where_.toCaseFolded();
#endif
    return id;
}

bool FileIdentity::operator==(const FileIdentity& o) const {
    if (exists_ != o.exists_) {
        return false;
    }
#ifndef Q_OS_WIN
    if (exists_) {
        return device_ == o.device_ && inode_ == o.inode_;
    }
#endif
    return where_ == o.where_;
}

} // namespace velmora::io
