// velmora-cli end to end: load, evaluate and the JSON report, over a small and a large batch.
//
//   build/release/bench/bench_cli [SMALL=200] [LARGE=2000] [ROUNDS=3]
//
// Generates SMALL and LARGE form documents in two folders and writes the eight rules of
// bench_rules.h as a rules file; then runs the command as a user would,
//   velmora-cli --quiet --times --rules rules.json --json out.json FOLDER
// ROUNDS times for each folder, and prints the processor time per document of each phase (best
// round), the wall time and the child's peak resident memory. The work grows linearly when the
// processor time per document of the large batch stays within 1.2 times that of the small one;
// the run fails otherwise, and when any rule finds nothing in any document.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "child_run.h"
#include "eight_rules_file.h"
#include "form_generator.h"

namespace {

const char* const kPhases[] = {"load", "evaluate", "json"};
constexpr double kLinearLimit = 1.2;

struct RunResult {
    bool ok = false;
    double wall = 0;                   // the whole process, seconds
    long peak_rss_kib = 0;             // the child's own peak, from wait4
    std::map<std::string, double> cpu; // per phase, seconds, from --times
    std::map<std::string, double> wall_phase;
};

// Runs the command with its stderr in `err_path`; the child's own rusage comes from wait4.
RunResult run_cli(const QStringList& args, const QString& err_path) {
    RunResult result;
    std::vector<std::string> argv{VELMORA_CLI};
    for (const QString& a : args) {
        argv.push_back(a.toStdString());
    }
    const velmora::bench::ChildRun child = velmora::bench::run_child(argv, err_path.toStdString());
    if (!child.started) {
        return result;
    }
    result.wall = child.wall_seconds;
    result.peak_rss_kib = child.peak_rss_kib;

    QFile f(err_path);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression line(
        QStringLiteral(R"(^time (\w+)\s+([0-9.]+) s \(cpu ([0-9.]+) s\)$)"),
        QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result.wall_phase[m.captured(1).toStdString()] = m.captured(2).toDouble();
        result.cpu[m.captured(1).toStdString()] = m.captured(3).toDouble();
    }
    result.ok = child.exit_status == 0;
    if (!result.ok) {
        std::fprintf(stderr, "velmora-cli failed:\n%s\n", text.toUtf8().constData());
    }
    return result;
}

// Every document is in the report and every rule found something in each.
bool report_complete(const QString& path, int documents, int rules) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonArray results = root.value(QStringLiteral("results")).toArray();
    if (root.value(QStringLiteral("documents")).toArray().size() != documents ||
        results.size() != documents * rules) {
        std::fprintf(stderr, "the report holds %d results for %d documents\n",
                     static_cast<int>(results.size()), documents);
        return false;
    }
    for (const QJsonValue v : results) {
        const QJsonObject content = v.toObject().value(QStringLiteral("content")).toObject();
        const QString kind = content.value(QStringLiteral("kind")).toString();
        const bool empty = kind == QLatin1String("none") ||
                           (kind == QLatin1String("text") &&
                            content.value(QStringLiteral("text")).toString().isEmpty()) ||
                           (kind == QLatin1String("table") &&
                            content.value(QStringLiteral("data")).toArray().isEmpty());
        if (empty) {
            std::fprintf(stderr, "rule %s found nothing in %s\n",
                         qPrintable(v.toObject().value(QStringLiteral("rule_name")).toString()),
                         qPrintable(v.toObject().value(QStringLiteral("file")).toString()));
            return false;
        }
    }
    return true;
}

struct Batch {
    int n = 0;
    RunResult best; // per field, the best of the rounds
};

bool measure(Batch& batch, const QString& root, const QString& rules, int rounds) {
    const QString folder = QStringLiteral("%1/docs_%2").arg(root).arg(batch.n);
    velmora::bench::write_form_documents(folder, batch.n);
    const QString report = QStringLiteral("%1/report_%2.json").arg(root).arg(batch.n);
    const QString err = QStringLiteral("%1/stderr_%2.txt").arg(root).arg(batch.n);
    for (int round = 0; round < rounds; ++round) {
        const RunResult r =
            run_cli({QStringLiteral("--quiet"), QStringLiteral("--times"),
                     QStringLiteral("--rules"), rules, QStringLiteral("--json"), report, folder},
                    err);
        if (!r.ok) {
            return false;
        }
        if (round == 0) {
            batch.best = r;
            if (!report_complete(report, batch.n, 8)) {
                return false;
            }
            continue;
        }
        batch.best.wall = std::min(batch.best.wall, r.wall);
        batch.best.peak_rss_kib = std::max(batch.best.peak_rss_kib, r.peak_rss_kib);
        for (const char* phase : kPhases) {
            batch.best.cpu[phase] = std::min(batch.best.cpu[phase], r.cpu.at(phase));
            batch.best.wall_phase[phase] =
                std::min(batch.best.wall_phase[phase], r.wall_phase.at(phase));
        }
    }
    return true;
}

double cpu_per_doc_ms(const Batch& b, const char* phase) {
    return b.best.cpu.at(phase) / b.n * 1000;
}

double total_cpu_per_doc_ms(const Batch& b) {
    double total = 0;
    for (const char* phase : kPhases) {
        total += cpu_per_doc_ms(b, phase);
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int small = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int large = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    QTemporaryDir dir;
    const QString rules = dir.path() + QStringLiteral("/rules.json");
    if (!velmora::bench::write_eight_rules(rules)) {
        return 1;
    }
    Batch batches[] = {{small, {}}, {large, {}}};
    for (Batch& b : batches) {
        if (!measure(b, dir.path(), rules, rounds)) {
            return 1;
        }
    }

    std::printf("velmora-cli, eight rules, JSON report; best of %d runs; processor time\n", rounds);
    std::printf("%-22s %14s %14s %8s\n", "", qPrintable(QStringLiteral("N = %1").arg(small)),
                qPrintable(QStringLiteral("N = %1").arg(large)), "ratio");
    for (const char* phase : kPhases) {
        const double a = cpu_per_doc_ms(batches[0], phase);
        const double b = cpu_per_doc_ms(batches[1], phase);
        std::printf("%-22s %8.3f ms/doc %8.3f ms/doc %8.2f\n", phase, a, b, b / a);
    }
    const double total_small = total_cpu_per_doc_ms(batches[0]);
    const double total_large = total_cpu_per_doc_ms(batches[1]);
    const double ratio = total_large / total_small;
    std::printf("%-22s %8.3f ms/doc %8.3f ms/doc %8.2f   (target <= %.1f)\n",
                "load + evaluate + json", total_small, total_large, ratio, kLinearLimit);
    std::printf("%-22s %8.3f ms/doc %8.3f ms/doc\n", "wall, whole process",
                batches[0].best.wall / small * 1000, batches[1].best.wall / large * 1000);
    std::printf("%-22s %11.1f MiB %11.1f MiB\n", "peak resident memory",
                static_cast<double>(batches[0].best.peak_rss_kib) / 1024,
                static_cast<double>(batches[1].best.peak_rss_kib) / 1024);
    if (ratio > kLinearLimit) {
        std::printf("NOT LINEAR: a document costs %.2f times as much in the large batch\n", ratio);
        return 1;
    }
    return 0;
}
