#include "progress.h"

#include <cstdio>

#include <unistd.h>

namespace velmora::cli {
namespace {

void put(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
}

const char* const kClearLine = "\r\x1b[K";

} // namespace

Progress::Progress(bool quiet)
    : enabled_(!quiet && isatty(fileno(stderr)) == 1) {}

Progress::~Progress() {
    finish();
}

void Progress::show(const QString& status) {
    if (!enabled_) {
        return;
    }
    status_ = status;
    std::fputs(kClearLine, stderr);
    put(status_);
    std::fflush(stderr);
}

void Progress::message(const QString& line) {
    if (enabled_ && !status_.isEmpty()) {
        std::fputs(kClearLine, stderr);
    }
    put(line + QLatin1Char('\n'));
    if (enabled_ && !status_.isEmpty()) {
        put(status_);
    }
    std::fflush(stderr);
}

void Progress::finish() {
    if (enabled_ && !status_.isEmpty()) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
    status_.clear();
}

} // namespace velmora::cli
