#include "temporaries.h"

#include <cerrno>
#include <random>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace velmora::io {
namespace {

// The longest file name the file system of `folder` takes, in bytes of the native encoding.
long name_limit(const QString& folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return 255;
#else
    errno = 0;
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
#endif
}

int native_length(const QString& name) {
#ifdef Q_OS_WIN
    return name.size();
#else
    return QFile::encodeName(name).size();
#endif
}

QString random_suffix() {
    thread_local std::mt19937 engine{std::random_device{}()};
    return QString::number(engine(), 36);
}

// ".NAME.SUFFIX.tmp", with NAME shortened from its end, a whole character at a time, until the
// whole fits `limit`; the name's start is what a person recognises.
QString hidden_name(const QString& name, const QString& suffix, long limit) {
    const QString tail = QLatin1Char('.') + suffix + QStringLiteral(".tmp");
    QString stem = name;
    while (!stem.isEmpty() && native_length(QLatin1Char('.') + stem + tail) > limit) {
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return QLatin1Char('.') + stem + tail;
}

} // namespace

std::unique_ptr<TempFile> TempFile::create(const QString& folder, const QString& name,
                                           int* error_number) {
    const long limit = name_limit(folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = folder + QLatin1Char('/') + hidden_name(name, random_suffix(), limit);
        QFile file(path);
        errno = 0;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return std::unique_ptr<TempFile>(new TempFile(path));
        }
        if (errno != EEXIST) {
            *error_number = errno;
            return nullptr;
        }
    }
    *error_number = EEXIST;
    return nullptr;
}

TempFile::TempFile(QString path)
    : path_(std::move(path)) {}

TempFile::~TempFile() {
    if (!kept_) {
        QFile::remove(path_);
    }
}

std::unique_ptr<TempFolder> TempFolder::create(int* error_number) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-XXXXXX"));
    if (!dir.isValid()) {
        *error_number = errno;
        return nullptr;
    }
    dir.setAutoRemove(false);
    return std::unique_ptr<TempFolder>(new TempFolder(dir.path()));
}

TempFolder::TempFolder(QString path)
    : path_(std::move(path)) {}

TempFolder::~TempFolder() {
    QDir(path_).removeRecursively();
}

} // namespace velmora::io
