// Time and memory that each hostile package costs the reader, and then the engine.
//
//   build/release/bench/bench_hostile [CASE...]
//
// Each case is built first, then opened in a child process of its own. The child reports the
// CPU time and the peak resident memory of opening, above what it held before (the peak is
// reset through /proc/self/clear_refs, so what the parent had built does not count); then,
// when the document loaded, the same for evaluating one rule of every kind on it. A child that
// runs for more than 60 s is killed and reported as a hang. Bounds for opening: 2 s and
// 256 MiB per case; the run exits with status 1 when a case is over a bound, crashed or hung.
// Rule figures are shown, not bounded: a rule that takes a 50 MB paragraph yields 100 MB.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <QCoreApplication>

#include "docx_reader.h"
#include "hostile_packages.h"
#include "word_document.h"
#include "evaluate.h"

using namespace velmora;

namespace {

constexpr double kMaxSeconds = 2.0;
constexpr double kMaxMiB = 256.0;
constexpr int kHangSeconds = 60;

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

bool reset_peak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

QList<ExtractRule> one_rule_of_each_kind() {
    QList<ExtractRule> rules;
    for (int t = 0; t <= static_cast<int>(RuleType::CONTENT_CONTROL); ++t) {
        ExtractRule r;
        r.type = static_cast<RuleType>(t);
        r.keyword = QStringLiteral("Velmora");
        r.keyword2 = QStringLiteral("abc");
        r.column = 1;
        r.table_indices = QList<int>{1, 1};
        r.image_index = 0;
        rules << r;
    }
    return rules;
}

struct Measured {
    double open_seconds = 0;
    double open_mib = 0;
    double rules_seconds = 0;
    double rules_mib = 0;
    char outcome[200] = {};
};

// Peak resident memory since `baseline_kib` was taken after a reset, in MiB.
double peak_mib_since(long baseline_kib) {
    return static_cast<double>(status_kib("VmHWM") - baseline_kib) / 1024.0;
}

// Runs in the child: open, evaluate, measure.
Measured measure(const std::string& bytes) {
    Measured m;
    if (!reset_peak()) {
        std::snprintf(m.outcome, sizeof m.outcome, "cannot reset the peak memory");
        return m;
    }
    long baseline = status_kib("VmRSS");
    double start = cpu_seconds();
    docx::OpenResult opened = docx::open_docx(bytes);
    m.open_seconds = cpu_seconds() - start;
    m.open_mib = peak_mib_since(baseline);
    if (!opened) {
        std::snprintf(m.outcome, sizeof m.outcome, "error: %s", opened.error.c_str());
        return m;
    }
    const WordDocument doc(FilePath::from_text(QStringLiteral("hostile.docx")),
                       std::move(opened.document));
    const QList<ExtractRule> rules = one_rule_of_each_kind();
    std::size_t yielded = 0;
    reset_peak();
    baseline = status_kib("VmRSS");
    start = cpu_seconds();
    for (const ExtractRule& rule : rules) {
        yielded += is_empty_content(extract_by_rule(doc, rule)) ? 0 : 1;
    }
    m.rules_seconds = cpu_seconds() - start;
    m.rules_mib = peak_mib_since(baseline);
    std::snprintf(m.outcome, sizeof m.outcome,
                  "document: %zu paragraphs, %zu tables, %zu relationships; %zu of 8 rules hit",
                  doc.content().paragraphs.size(), doc.content().tables.size(),
                  doc.content().relationships.size(), yielded);
    return m;
}

// Forks, measures in the child, and gives false when the child crashed or hung.
bool run_case(const std::string& bytes, Measured* out, std::string* failure) {
    int fds[2];
    if (pipe(fds) != 0) {
        *failure = "pipe failed";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(kHangSeconds);
        const Measured m = measure(bytes);
        const ssize_t written = write(fds[1], &m, sizeof m);
        _exit(written == static_cast<ssize_t>(sizeof m) ? 0 : 1);
    }
    close(fds[1]);
    int status = 0;
    const ssize_t got = read(fds[0], out, sizeof *out);
    close(fds[0]);
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        *failure = WTERMSIG(status) == SIGALRM
                       ? "hang (killed after 60 s)"
                       : std::string("crash: ") + strsignal(WTERMSIG(status));
        return false;
    }
    if (got != static_cast<ssize_t>(sizeof *out)) {
        *failure = "no report from the child";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        names.emplace_back(argv[i]);
    }
    if (names.empty()) {
        names = testkit::hostile_package_names();
    }
    bool all_within = true;
    std::printf("%-19s %8s | %7s %8s | %7s %8s | %s\n", "case", "file KiB", "open s", "open MiB",
                "rules s", "rules MiB", "outcome");
    for (const std::string& name : names) {
        const testkit::HostilePackage package = testkit::hostile_package(name);
        Measured m;
        std::string failure;
        const bool finished = run_case(package.bytes, &m, &failure);
        const bool within = finished && m.open_seconds < kMaxSeconds && m.open_mib < kMaxMiB;
        all_within = all_within && within;
        const double kib = static_cast<double>(package.bytes.size()) / 1024;
        if (!finished) {
            std::printf("%-19s %8.0f | %s  OVER\n", name.c_str(), kib, failure.c_str());
        } else {
            std::printf("%-19s %8.0f | %7.3f %8.1f | %7.3f %8.1f | %s%s\n", name.c_str(), kib,
                        m.open_seconds, m.open_mib, m.rules_seconds, m.rules_mib, m.outcome,
                        within ? "" : "  OVER");
        }
        std::fflush(stdout);
    }
    std::printf("bounds for opening: %.0f s CPU and %.0f MiB above the process's own memory: %s\n",
                kMaxSeconds, kMaxMiB, all_within ? "all within" : "SOME OVER");
    return all_within ? 0 : 1;
}
