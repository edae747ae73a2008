#include "progress.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {
namespace {

// A terminal that takes the escape sequence which clears the line being redrawn.
bool stderr_is_terminal() {
#ifdef _WIN32
    if (_isatty(_fileno(stderr)) == 0) {
        return false;
    }
    // A Windows console acts on escape sequences only once asked to (Windows 10 and later).
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(console, &mode) != 0 &&
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return isatty(fileno(stderr)) == 1;
#endif
}

void put(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
}

const char* const kClearLine = "\r\x1b[K";

} // namespace

Progress::Progress(bool quiet)
    : enabled_(!quiet && stderr_is_terminal()) {}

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
