#pragma once
// libxlsxwriter and the picture decoders report failures on their own as well as in their return
// values: libxlsxwriter and libpng on the standard error stream, Qt's decoders as Qt messages.
// The exporter gives a failure back as an error of its own, or as a marker in the picture's
// cell, and nothing here logs: these silence them while a library call or the checks of a
// workbook's pictures last, and nothing else the exporter does.

namespace velmora::xlsx {

// While one lives, on any thread, what the process writes to descriptor 2 is discarded.
// Descriptor 2 is the whole process's: it is redirected once for all holders, under a lock,
// whichever threads they are on, and given back when the last one goes, so that holders that
// overlap on several threads (the picture checks beside the writing) never give back the
// redirect as the original. Meanwhile other threads' writes to it are lost as well, which is why
// it is held for a library call or a run of checks only: the window writes nothing there of its
// own, and the batch command nothing while it exports.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};

// While one lives, the Qt messages of the thread that made it are dropped; other threads' go
// on to the handler installed before. The handler that tells them apart is installed once, on
// the first use, and never removed: no thread replaces another's handler for a while, and a
// thread's mark is its own (thread_local).
class QuietQtMessages {
public:
    QuietQtMessages();
    ~QuietQtMessages();
    QuietQtMessages(const QuietQtMessages&) = delete;
    QuietQtMessages& operator=(const QuietQtMessages&) = delete;
};

} // namespace velmora::xlsx
