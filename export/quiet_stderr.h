#pragma once
// libxlsxwriter reports its failures on the standard error stream as well as in its return
// values. The exporter gives the failure back as a text of its own, and nothing here logs:
// while one of these lives, what the process writes to that stream is discarded. The program
// runs on one thread, so nothing else is silenced by accident for long.

namespace velmora::xlsx {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

} // namespace velmora::xlsx
