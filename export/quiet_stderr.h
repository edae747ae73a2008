#pragma once
// libxlsxwriter and the picture decoders report failures on the standard error stream as well
// as in their return values. The exporter gives a failure back as a text of its own, or as a
// marker in the picture's cell, and nothing here logs: while one of these lives, what the
// process writes to that stream is discarded. One lasts a single library call, or the checks of
// a workbook's pictures, which run while its sheets are laid out and written; nothing else the
// exporter does is silenced.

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
