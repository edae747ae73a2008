#pragma once
// The benchmarks' eight rules (bench_rules.h) as a rules file, for the runs of velmora-cli.

#include <QString>

namespace velmora::bench {

// Writes the rules file at `path`; false, with the reason printed, when it cannot.
bool write_eight_rules(const QString& path);

} // namespace velmora::bench
