#pragma once
// Runs a program as a child and reports what it alone cost: its own processor time (from wait4)
// and peak resident memory (its high-water mark, read while it runs), so the benchmark's
// generating and checking never count.

#include <string>
#include <vector>

namespace velmora::bench {

struct ChildRun {
    bool started = false;
    int exit_status = -1; // -1 unless the child exited normally
    double wall_seconds = 0;
    double cpu_seconds = 0; // user + system
    long peak_rss_kib = 0;
};

// `argv[0]` is the program's path. With a non-empty `stderr_path` the child's standard error
// goes to that file.
ChildRun run_child(const std::vector<std::string>& argv, const std::string& stderr_path = {});

} // namespace velmora::bench
