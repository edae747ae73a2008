/*
 * Points descriptor 2 at the null device while holders exist, and filters Qt messages by a
 * per-thread count. The first QuietStderr saves and replaces the descriptor and the last puts it
 * back, both under the mutex of one shared Redirect. The Qt side takes no lock: its handler reads
 * the calling thread's count and passes on what it does not drop.
 */
#include "quiet_stderr.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <QtGlobal>
#ifdef _WIN32
#include <io.h>
#define velmora_dup _dup
#define velmora_dup2 _dup2
#define velmora_close _close
#define velmora_open _open
constexpr const char* kNullDevice = "NUL";
#else
#include <unistd.h>
#define velmora_dup dup
#define velmora_dup2 dup2
#define velmora_close close
#define velmora_open open
constexpr const char* kNullDevice = "/dev/null";
#endif

namespace velmora::xlsx {
namespace {

// The redirect of descriptor 2 and how many hold it.
struct Redirect {
    std::mutex mutex;
    int holders = 0;
    int saved = -1; // the original descriptor 2 while redirected
};

Redirect& redirect() {
    static Redirect r;
    return r;
}

// How many QuietQtMessages this thread holds.
thread_local int t_quiet_messages = 0;

std::atomic<QtMessageHandler> g_previous_handler{nullptr};

void drop_quiet_threads(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (t_quiet_messages > 0) {
        return;
    }
    // Qt gives its own handler as the previous one when none was installed.
    if (const QtMessageHandler previous = g_previous_handler.load()) {
        previous(type, context, text);
    }
}

} // namespace

QuietStderr::QuietStderr() {
    Redirect& r = redirect();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // Counted even when the redirect below fails, so that the destructor's decrement matches.
    if (r.holders++ > 0) {
        return;
    }
    // Text already buffered must leave before the switch, or it would be lost to the null device.
    std::fflush(stderr);
    const int null_fd = velmora_open(kNullDevice, O_WRONLY);
    if (null_fd < 0) {
        return;
    }
    r.saved = velmora_dup(2);
    if (r.saved >= 0) {
        velmora_dup2(null_fd, 2);
    }
    velmora_close(null_fd);
}

QuietStderr::~QuietStderr() {
    Redirect& r = redirect();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // A saved of -1 means nothing was redirected, so nothing is restored.
    if (--r.holders > 0 || r.saved < 0) {
        return;
    }
    // Flushed while still redirected; text left in the buffer would otherwise surface on the
    // restored stream.
    std::fflush(stderr);
    velmora_dup2(r.saved, 2);
    velmora_close(r.saved);
    r.saved = -1;
}

QuietQtMessages::QuietQtMessages() {
    static std::once_flag installed;
    std::call_once(installed,
                   [] { g_previous_handler.store(qInstallMessageHandler(drop_quiet_threads)); });
    ++t_quiet_messages;
}

QuietQtMessages::~QuietQtMessages() {
    --t_quiet_messages;
}

} // namespace velmora::xlsx
