#pragma once
// How the batch command stops on SIGINT, SIGTERM, SIGHUP and SIGPIPE (a FIFO's reader gone): the
// handler only sets the run's cancel token, which every long step checks; the run unwinds,
// each temporary removed by whoever owns it, writes nothing, and the process then ends as the
// signal would have ended it (128 + its number to a shell).

namespace velmora::tasks {
class CancelToken;
} // namespace velmora::tasks

namespace velmora::cli {

// Installs the handlers. A second SIGINT, SIGTERM or SIGHUP ends the process at once, the
// temporaries left as they are: for a step that waits on something outside the program (a
// FIFO whose reader stopped reading).
void stop_on_signals();

// The token the handlers set.
const tasks::CancelToken& signal_stop();

// When a signal came, ends the process with that signal's default action; returns otherwise.
void end_as_signalled();

} // namespace velmora::cli
