#pragma once
// Named points inside long steps (an output about to replace its target, a package being
// rewritten), where every temporary of the step exists. The programs link checkpoint.cpp, in
// which a checkpoint does nothing; a test-only build of the batch command links its own
// definition instead, which holds the run at the point it is asked to, so that a test can stop
// it there with a signal (tests/cli/held_checkpoint.cpp).

namespace velmora::io {

void checkpoint(const char* point);

} // namespace velmora::io
