#include "temporaries.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "system_name.h"

#ifdef Q_OS_WIN
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace velmora::io {
namespace {

#ifdef Q_OS_WIN
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// A registered path: what it is, and its native name, ready for a signal handler, which may
// neither allocate nor convert.
struct Entry {
    bool folder;
    const NativeChar* name; // in the same allocation, after the entry
};

constexpr int kSlots = 64;
// A slot is taken by swapping its pointer in and given up by swapping it out: whoever swaps a
// pointer out owns it, so that a handler and the code it interrupts never both use one entry.
std::atomic<Entry*> g_slots[kSlots];

Entry* make_entry(const QString& path, bool folder) {
#ifdef Q_OS_WIN
    const std::wstring native = system_name(path).toStdWString();
    const std::size_t length = native.size();
    const NativeChar* data = native.c_str();
#else
    const QByteArray native = QFile::encodeName(path);
    const std::size_t length = static_cast<std::size_t>(native.size());
    const NativeChar* data = native.constData();
#endif
    void* memory = std::malloc(sizeof(Entry) + (length + 1) * sizeof(NativeChar));
    if (!memory) {
        return nullptr;
    }
    auto* name = reinterpret_cast<NativeChar*>(static_cast<char*>(memory) + sizeof(Entry));
    std::memcpy(name, data, length * sizeof(NativeChar));
    name[length] = 0;
    return new (memory) Entry{folder, name};
}

int register_entry(const QString& path, bool folder) {
    Entry* entry = make_entry(path, folder);
    if (!entry) {
        return -1;
    }
    for (int i = 0; i < kSlots; ++i) {
        Entry* empty = nullptr;
        if (g_slots[i].compare_exchange_strong(empty, entry)) {
            return i;
        }
    }
    std::free(entry);
    return -1;
}

void remove_entry(const Entry* entry) {
#ifdef Q_OS_WIN
    if (entry->folder) {
        _wrmdir(entry->name);
    } else {
        _wunlink(entry->name);
    }
#else
    if (entry->folder) {
        ::rmdir(entry->name);
    } else {
        ::unlink(entry->name);
    }
#endif
}

// Only unlink, rmdir and atomic operations: safe in a signal handler. The entries taken there
// are not freed (free is not safe there); the process ends right after.
void remove_registered(bool in_handler) {
    for (const bool folders : {false, true}) {
        for (std::atomic<Entry*>& slot : g_slots) {
            Entry* entry = slot.load();
            if (!entry || entry->folder != folders ||
                !slot.compare_exchange_strong(entry, nullptr)) {
                continue;
            }
            remove_entry(entry);
            if (!in_handler) {
                std::free(entry);
            }
        }
    }
}

#ifndef Q_OS_WIN
// SIGPIPE too: a FIFO's reader that goes away ends the run as it ends cp, but without leaving
// the workbook that was being copied into the FIFO.
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void on_signal(int signal_number) {
    const int saved = errno;
    remove_registered(true);
    errno = saved;
    // The handler was installed with SA_RESETHAND: the default action now ends the process, with
    // the status a shell and a parent expect for this signal.
    ::raise(signal_number);
}

// Holds back the cleanup signals in this thread while a temporary is created and registered,
// so that none exists unregistered when a handler runs here.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : kCleanupSignals) {
            sigaddset(&set, s);
        }
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};
#else
void on_signal(int signal_number) {
    remove_registered(true);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

struct SignalsHeld {
    SignalsHeld() {} // a guard in name only: the handler runs on a thread of its own here
};
#endif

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

int register_file(const QString& path) {
    return register_entry(path, false);
}

int register_folder(const QString& path) {
    return register_entry(path, true);
}

void forget(int handle) {
    if (handle >= 0 && handle < kSlots) {
        std::free(g_slots[handle].exchange(nullptr));
    }
}

void remove_all() {
    remove_registered(false);
}

void remove_on_signals() {
#ifdef Q_OS_WIN
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
#else
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int s : kCleanupSignals) {
        sigaddset(&action.sa_mask, s); // one cleanup at a time
    }
    for (const int s : kCleanupSignals) {
        sigaction(s, &action, nullptr);
    }
#endif
}

std::unique_ptr<TempFile> TempFile::create(const QString& folder, const QString& name,
                                           int* error_number) {
    const long limit = name_limit(folder);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = folder + QLatin1Char('/') + hidden_name(name, random_suffix(), limit);
        QFile file(path);
        const SignalsHeld held{};
        errno = 0;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return std::unique_ptr<TempFile>(new TempFile(path, register_file(path)));
        }
        if (errno != EEXIST) {
            *error_number = errno;
            return nullptr;
        }
    }
    *error_number = EEXIST;
    return nullptr;
}

TempFile::TempFile(QString path, int handle)
    : path_(std::move(path))
    , handle_(handle) {}

TempFile::~TempFile() {
    if (!kept_) {
        QFile::remove(path_);
    }
    forget(handle_);
}

void TempFile::keep() {
    kept_ = true;
    forget(handle_);
    handle_ = -1;
}

std::unique_ptr<TempFolder> TempFolder::create(int* error_number) {
    const SignalsHeld held{};
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-XXXXXX"));
    if (!dir.isValid()) {
        *error_number = errno;
        return nullptr;
    }
    dir.setAutoRemove(false);
    return std::unique_ptr<TempFolder>(new TempFolder(dir.path(), register_folder(dir.path())));
}

TempFolder::TempFolder(QString path, int handle)
    : path_(std::move(path))
    , handle_(handle) {}

TempFolder::~TempFolder() {
    QDir(path_).removeRecursively();
    forget(handle_);
}

void hold_for_tests(const char* point) {
    static const QByteArray wanted = qgetenv("VELMORA_TEST_HOLD_AT");
    if (wanted.isEmpty() || wanted != point) {
        return;
    }
    std::fprintf(stderr, "VELMORA_TEST_HOLD %s\n", point);
    std::fflush(stderr);
    for (;;) {
#ifdef Q_OS_WIN
        Sleep(1000);
#else
        ::pause();
#endif
    }
}

} // namespace velmora::io
