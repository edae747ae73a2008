// The programs' checkpoints: nothing happens at them. This file is a library of its own so that
// a program that defines io::checkpoint itself does not take this definition from it.

#include "checkpoint.h"

namespace velmora::io {

void checkpoint(const char* /*point*/) {}

} // namespace velmora::io
