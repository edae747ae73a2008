#include "temporaries.h"

#include <atomic>
#include <limits>
#include <cerrno>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <signal.h>
#include <sys/stat.h>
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

std::atomic<void (*)(const QString&)> stale_notice{nullptr};

qint64 own_pid() {
    return QCoreApplication::applicationPid();
}

// Whether the process `pid` may still be writing: alive, or not ours to ask about. Another
// process that took the same id keeps a stale file a while longer, never the reverse.
bool lives(qint64 pid) {
#ifdef Q_OS_WIN
    Q_UNUSED(pid);
    return true; // no sweep where ids are not checked
#else
    if (pid <= 0 || pid == own_pid() || pid > std::numeric_limits<pid_t>::max()) {
        return true; // no id of another process
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

void say_removed(const QString& path) {
    if (const auto notice = stale_notice.load()) {
        notice(path);
    }
}

// "PID-RANDOM": the process's id first, so that a later run can tell whether it lives.
QString random_suffix() {
    thread_local std::mt19937 engine{std::random_device{}()};
    return QString::number(own_pid()) + QLatin1Char('-') + QString::number(engine(), 36);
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

const QRegularExpression& hidden_pattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.(\\d+)-[0-9a-z]+\\.tmp$"));
    return pattern;
}

// Whether the stem of a hidden temporary stands for `name`: it is the name, or the name's start
// where the whole was shortened to the limit, or itself a temporary for the name (a package
// rewritten beside the temporary it was written to).
bool stands_for(const QString& stem, const QString& name, bool at_limit) {
    if (stem == name ||
        (at_limit && (name.startsWith(stem) || (QLatin1Char('.') + name).startsWith(stem)))) {
        return true;
    }
    const QRegularExpressionMatch inner = hidden_pattern().match(stem);
    return inner.hasMatch() && stands_for(inner.captured(1), name, false);
}

// Removes the hidden files ".STEM.PID-RANDOM.tmp" of `folder` that stand for `name` and whose
// process is gone.
void remove_stale_files(const QString& folder, const QString& name, long limit) {
    const QRegularExpression& pattern = hidden_pattern();
    const QStringList candidates =
        QDir(folder).entryList({QLatin1Char('.') + QStringLiteral("*.tmp")},
                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : candidates) {
        const QRegularExpressionMatch m = pattern.match(entry);
        if (!m.hasMatch()) {
            continue;
        }
        // A shortened stem fills the name up to the limit, within one character.
        const bool at_limit = native_length(entry) + 4 > limit;
        if (stands_for(m.captured(1), name, at_limit) && !lives(m.captured(2).toLongLong())) {
            const QString path = folder + QLatin1Char('/') + entry;
            if (QFile::remove(path)) {
                say_removed(path);
            }
        }
    }
}

// Removes this user's folders "velmora-PID-XXXXXX" of the temporary folder whose process is
// gone.
void remove_stale_folders() {
#ifndef Q_OS_WIN
    static const QRegularExpression pattern(QStringLiteral("^velmora-(\\d+)-[^/]{6}$"));
    const QString temp = QDir::tempPath();
    const QStringList candidates =
        QDir(temp).entryList({QStringLiteral("velmora-*")}, QDir::Dirs | QDir::NoSymLinks);
    for (const QString& entry : candidates) {
        const QRegularExpressionMatch m = pattern.match(entry);
        const QString path = temp + QLatin1Char('/') + entry;
        struct stat st {};
        if (!m.hasMatch() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 ||
            st.st_uid != ::geteuid() || lives(m.captured(1).toLongLong())) {
            continue;
        }
        if (QDir(path).removeRecursively()) {
            say_removed(path);
        }
    }
#endif
}

} // namespace

void set_stale_notice(void (*notice)(const QString& path)) {
    stale_notice.store(notice);
}

std::unique_ptr<TempFile> TempFile::create(const QString& folder, const QString& name,
                                           int* error_number) {
    const long limit = name_limit(folder);
    remove_stale_files(folder, name, limit);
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
    remove_stale_folders();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-%1-XXXXXX").arg(own_pid()));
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
