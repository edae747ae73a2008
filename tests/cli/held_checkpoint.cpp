// The checkpoints of velmora-cli-held, the test build of the batch command: when the
// environment variable VELMORA_TEST_HOLD_AT names the point, the run says
// "VELMORA_TEST_HOLD point" on stderr and holds there until a signal stops it, so that a test
// finds every temporary of the step in place and sees the run unwind from there. It stands in
// for io/checkpoint.cpp, which the programs link. When VELMORA_TEST_FAIL_AT names the point,
// memory runs out there instead: the allocation failure the run must survive.

#include <chrono>
#include <cstdio>
#include <new>
#include <thread>

#include <QByteArray>

#include "cancel_token.h"
#include "checkpoint.h"
#include "signal_stop.h"

void velmora::io::checkpoint(const char* point) {
    static const QByteArray failing = qgetenv("VELMORA_TEST_FAIL_AT");
    if (!failing.isEmpty() && failing == point) {
        throw std::bad_alloc();
    }
    static const QByteArray wanted = qgetenv("VELMORA_TEST_HOLD_AT");
    if (wanted.isEmpty() || wanted != point) {
        return;
    }
    std::fprintf(stderr, "VELMORA_TEST_HOLD %s\n", point);
    std::fflush(stderr);
    while (!cli::signal_stop().cancelled()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
