#pragma once
// An output written over one of the run's own files would destroy it before, or while, it is
// read: such a run is refused before anything is read.

#include "result.h"

namespace velmora::cli {

struct CliOptions;

// Fails (Invalid) when an output path names an input (a file given, or a document that the
// walk of a folder given reads), the rules file, the template or another output. A device
// (/dev/null) may be named by several outputs: writing to it replaces nothing.
Status check_outputs(const CliOptions& options);

} // namespace velmora::cli
