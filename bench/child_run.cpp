#include "child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace velmora::bench {
namespace {

// The peak resident memory of the running process `pid` since its exec (VmHWM), or 0 once it
// has exited.
long high_water_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + std::strlen("VmHWM:"));
        }
    }
    return 0;
}

} // namespace

ChildRun run_child(const std::vector<std::string>& args, const std::string& stderr_path) {
    ChildRun run;
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    for (std::string& s : storage) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderr_path.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return run;
    }
    run.started = true;
    // wait4's ru_maxrss would not do: posix_spawn starts the child in this process's memory,
    // and Linux keeps the larger of the two marks across the exec, so a benchmark that made
    // its inputs in memory would count them against the program. The child's own mark is
    // read while it runs instead; it only grows, so the last reading misses at most what the
    // child's last few milliseconds added.
    int status = 0;
    rusage usage{};
    long peak = 0;
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        peak = std::max(peak, high_water_kib(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    run.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peak_rss_kib = peak;
    if (WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
    }
    return run;
}

} // namespace velmora::bench
