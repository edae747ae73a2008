#include "signal_stop.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

#include "cancel_token.h"

namespace velmora::cli {
namespace {

tasks::CancelToken g_stop;
std::atomic<int> g_signal{0}; // the first signal that came
static_assert(std::atomic<int>::is_always_lock_free, "set in a signal handler");

// Async-signal-safe: two lock-free atomic stores. It runs on whichever thread the system picks;
// the token is read by the run's threads with no more than the token's own ordering.
void on_signal(int signal_number) {
    int none = 0;
    g_signal.compare_exchange_strong(none, signal_number);
    g_stop.cancel();
}

} // namespace

void stop_on_signals() {
#ifdef _WIN32
    // Windows knows Ctrl-C and termination requests; the handler runs on a thread of its own.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
#else
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART: a call that waits (a FIFO opened or written to with nobody reading)
    // returns with EINTR, and the run sees the token. SA_RESETHAND leaves the default action for
    // the next one: the second Ctrl-C ends the process at once.
    action.sa_flags = SA_RESETHAND;
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(s, &action, nullptr);
    }
    // Every write to a FIFO whose reader is gone raises SIGPIPE again: the handler stays.
    action.sa_flags = 0;
    sigaction(SIGPIPE, &action, nullptr);
#endif
}

const tasks::CancelToken& signal_stop() {
    return g_stop;
}

void end_as_signalled() {
    const int signal_number = g_signal.load();
    if (signal_number == 0) {
        return;
    }
    std::signal(signal_number, SIG_DFL);
#ifndef _WIN32
    // Delivered as soon as it is unblocked; raise() alone may leave it pending in a thread that
    // blocks it.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
#endif
    std::raise(signal_number);
}

} // namespace velmora::cli
