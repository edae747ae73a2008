#pragma once
// libxlsxwriter and libpng report failures on the standard error stream as well as in their
// return values. The exporter gives a failure back as a text of its own, or as a marker in the
// picture's cell, and nothing here logs: while one of these lives, what the process writes to
// that stream is discarded. One lasts a single library call, and the program runs on one
// thread: nothing else is silenced.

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
