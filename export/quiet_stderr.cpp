#include "quiet_stderr.h"

#include <cstdio>

#include <fcntl.h>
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

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    const int null_fd = velmora_open(kNullDevice, O_WRONLY);
    if (null_fd < 0) {
        return;
    }
    saved_ = velmora_dup(2);
    if (saved_ >= 0) {
        velmora_dup2(null_fd, 2);
    }
    velmora_close(null_fd);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) {
        return;
    }
    std::fflush(stderr);
    velmora_dup2(saved_, 2);
    velmora_close(saved_);
}

} // namespace velmora::xlsx
