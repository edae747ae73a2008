// velmora-cli over a very large batch, workbook included: the memory it needs against the size
// of the folder on disk, and the time per document against a batch a tenth its size.
//
//   build/release/bench/bench_batch [SMALL=500] [LARGE=5000] [--json]
//
// Generates SMALL and LARGE form documents (form_generator.h) in two folders and runs
//   velmora-cli --quiet --rules rules.json --xlsx out.xlsx FOLDER
// on each as a user would, three times, with the eight rules of bench_rules.h (--json: a JSON
// report instead of the workbook). The child's processor time (user + system, the fastest of
// the three) and peak resident memory (the largest) come from wait4. Targets: the large batch's
// peak memory below 1.5 times its folder's size, and its processor time per document within 1.2
// times the small batch's. The run exits with status 1 when a target is missed or the command
// fails.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "child_run.h"
#include "eight_rules_file.h"
#include "form_generator.h"

namespace {

constexpr double kMemoryLimit = 1.5;
constexpr double kLinearLimit = 1.2;
constexpr int kTries = 3;

struct Run {
    bool ok = false;
    double cpu_seconds = 0;
    double peak_mib = 0;
    double output_mib = 0;
};

Run run_cli(const std::vector<std::string>& args, const QString& output) {
    std::vector<std::string> argv{VELMORA_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    const velmora::bench::ChildRun child = velmora::bench::run_child(argv);
    Run run;
    run.cpu_seconds = child.cpu_seconds;
    run.peak_mib = static_cast<double>(child.peak_rss_kib) / 1024;
    run.output_mib = static_cast<double>(QFileInfo(output).size()) / (1 << 20);
    run.ok = child.exit_status == 0 && QFileInfo::exists(output);
    if (child.started && !run.ok) {
        std::fprintf(stderr, "velmora-cli failed with status %d\n", child.exit_status);
    }
    return run;
}

struct Batch {
    int n = 0;
    double folder_mib = 0;
    Run run;
};

bool measure(Batch& batch, const QString& root, const QString& rules, bool json) {
    const QString folder = QStringLiteral("%1/docs_%2").arg(root).arg(batch.n);
    batch.folder_mib =
        static_cast<double>(velmora::bench::write_form_documents(folder, batch.n)) / (1 << 20);
    const QString output = QStringLiteral("%1/out_%2.%3")
                               .arg(root)
                               .arg(batch.n)
                               .arg(QLatin1String(json ? "json" : "xlsx"));
    // A one-second run on a shared machine varies by a fifth from one try to the next: the
    // fastest of a few tries stands for the command's own cost, the largest peak for its memory.
    for (int i = 0; i < kTries; ++i) {
        const Run run =
            run_cli({"--quiet", "--rules", rules.toStdString(), json ? "--json" : "--xlsx",
                     output.toStdString(), folder.toStdString()},
                    output);
        if (!run.ok) {
            return false;
        }
        const double peak = std::max(run.peak_mib, batch.run.peak_mib);
        if (i == 0 || run.cpu_seconds < batch.run.cpu_seconds) {
            batch.run = run;
        }
        batch.run.peak_mib = peak;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else {
            sizes.push_back(std::max(1, std::atoi(argv[i])));
        }
    }
    Batch batches[] = {{sizes.size() > 0 ? sizes[0] : 500, 0, {}},
                       {sizes.size() > 1 ? sizes[1] : 5000, 0, {}}};

    QTemporaryDir dir;
    const QString rules = dir.path() + QStringLiteral("/rules.json");
    if (!velmora::bench::write_eight_rules(rules)) {
        return 1;
    }
    for (Batch& b : batches) {
        if (!measure(b, dir.path(), rules, json)) {
            return 1;
        }
    }
    std::printf("velmora-cli, eight rules, %s\n", json ? "JSON report" : "workbook");
    std::printf("%-26s %12s %12s\n", "documents", qPrintable(QString::number(batches[0].n)),
                qPrintable(QString::number(batches[1].n)));
    std::printf("%-26s %8.1f MiB %8.1f MiB\n", "folder on disk", batches[0].folder_mib,
                batches[1].folder_mib);
    std::printf("%-26s %8.1f MiB %8.1f MiB\n", "output", batches[0].run.output_mib,
                batches[1].run.output_mib);
    std::printf("%-26s %8.1f MiB %8.1f MiB\n", "peak resident memory", batches[0].run.peak_mib,
                batches[1].run.peak_mib);
    const double memory_ratio = batches[1].run.peak_mib / batches[1].folder_mib;
    std::printf("%-26s %12.2f %12.2f   (target for the large batch < %.1f)\n",
                "peak memory / folder", batches[0].run.peak_mib / batches[0].folder_mib,
                memory_ratio, kMemoryLimit);
    const double per_doc[] = {batches[0].run.cpu_seconds / batches[0].n * 1000,
                              batches[1].run.cpu_seconds / batches[1].n * 1000};
    std::printf("%-26s %9.2f ms %9.2f ms\n", "processor time / document", per_doc[0], per_doc[1]);
    const double time_ratio = per_doc[1] / per_doc[0];
    std::printf("%-26s %25.2f   (target <= %.1f)\n", "large / small per document", time_ratio,
                kLinearLimit);
    const bool met = memory_ratio < kMemoryLimit && time_ratio <= kLinearLimit;
    std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
    return met ? 0 : 1;
}
