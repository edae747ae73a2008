#pragma once
// One batch run: rules, inputs, evaluation and outputs, in that order.

namespace velmora::tasks {
class CancelToken;
} // namespace velmora::tasks

namespace velmora::cli {

struct CliOptions;

enum ExitStatus {
    kExitOk = 0,
    kExitLoadErrors = 1,  // some input could not be loaded; the rest was still evaluated
    kExitUsage = 2,       // bad usage (an output path naming an input or another output
                          // among it), rules or a template that could not be read, or a
                          // workbook asked for with no results to put in it
    kExitWriteFailed = 3, // an output could not be written
    kExitSheetFull = 4,   // the workbook was written, but a sheet could not hold every result
    kExitCancelled = 130, // stopped by a cancel before its outputs were written, as a shell
                          // reports a command stopped by Ctrl-C
};

// Runs the batch the options describe and gives the exit status. Messages go to stderr.
// `cancel` (the signal handler sets it) stops every long step of the run; a run so stopped
// writes no output, and its temporaries are gone when it returns.
int run(const CliOptions& options, const tasks::CancelToken* cancel = nullptr);

} // namespace velmora::cli
