// velmora-cli against the peer, the python-docx and openpyxl script a user would otherwise run,
// on the peer's own generated corpus, the whole job (load, the peer's nine rules, workbook).
//
//   build/release/bench/bench_peer [--rounds N=3] [--sizes 200,1000] [--large 10000]
//                                  [--corpus DIR] [--also OTHER_VELMORA_CLI]
//
// The corpus comes from the peer's gen_corpus.py (/usr/bin/python3 with python3-docx and
// python3-pil), generated once into DIR (default: peer-corpus beside this program) and kept:
// its first k documents are those of a k-document corpus, so the smaller batches are links to
// the first ones. The large batch is the 1,000 documents ten times over, in ten folders.
// Each round runs, one after the other, velmora-cli on every processor, the peer, and
// velmora-cli -j 1, on each size; then prints the median wall time of each, their ratio, the
// peak resident memory of each (from wait4), and the time per document of the large batch
// against the 1,000. Targets, in one run: velmora-cli at least 18 times as fast as the peer at
// 1,000 documents, -j on every processor at least 1.6 times as fast as -j 1 (on two or more
// processors), peak memory at most 1.3 times the corpus plus 64 MiB, and the time per document
// of the large batch within 1.2 times that of 1,000. Exits with status 1 when one is missed.
// The machine is shared: the load average before and after is printed beside the figures.
// --also runs another build of velmora-cli (an earlier commit's, say) on every processor beside
// this one in each round, and prints its median time against this one's: a change measured
// under the same load as what it changes. The workbooks of both at 1,000 documents are then
// compared part by part (all but docProps/core.xml, which holds the time of writing): a change
// meant to be faster must write the same workbook.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "child_run.h"
#include "ordered_tasks.h"
#include "zip_reader.h"

namespace {

constexpr double kPeerRatio = 18;
constexpr double kJobsRatio = 1.6;
constexpr double kMemoryFactor = 1.3;
constexpr double kMemoryExtraMib = 64;
constexpr double kLinearLimit = 1.2;
constexpr int kBase = 1000; // the corpus generated; the large batch repeats it

const std::string kPython = "/usr/bin/python3";
const std::string kPeer = VELMORA_PEER_DIR;

std::string load_average() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) {
        return "unknown";
    }
    // The averages over one, five and fifteen minutes.
    return f.readAll().split(' ').mid(0, 3).join(' ').toStdString();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Runs {
    std::vector<double> seconds;
    double peak_mib = 0;
    bool failed = false;

    void add(const velmora::bench::ChildRun& run) {
        failed = failed || run.exit_status != 0;
        seconds.push_back(run.wall_seconds);
        peak_mib = std::max(peak_mib, static_cast<double>(run.peak_rss_kib) / 1024);
    }
};

QStringList documents_in(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.docx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    found.sort();
    return found;
}

double size_mib(const QStringList& files) {
    qint64 total = 0;
    for (const QString& f : files) {
        total += QFileInfo(f).size();
    }
    return static_cast<double>(total) / (1 << 20);
}

// The generated corpus of kBase documents, made once.
bool ensure_corpus(const QString& base) {
    if (documents_in(base).size() == kBase) {
        return true;
    }
    QDir(base).removeRecursively();
    std::printf("generating %d documents in %s (minutes) ...\n", kBase, qPrintable(base));
    std::fflush(stdout);
    const velmora::bench::ChildRun gen = velmora::bench::run_child(
        {kPython, kPeer + "/gen_corpus.py", std::to_string(kBase), base.toStdString(), "--jobs",
         std::to_string(velmora::tasks::default_jobs())});
    return gen.exit_status == 0 && documents_in(base).size() == kBase;
}

// A folder of the first n documents (n <= kBase), or of the base ten times over (n = 10 kBase),
// as hard links to the base corpus.
QString batch_folder(const QString& corpus, const QString& base, int n) {
    const QString folder = QStringLiteral("%1/batch-%2").arg(corpus).arg(n);
    if (documents_in(folder).size() == n) {
        return folder;
    }
    QDir(folder).removeRecursively();
    const QStringList all = documents_in(base);
    const int copies = n > kBase ? n / kBase : 1;
    for (int c = 0; c < copies; ++c) {
        const QString into = copies > 1 ? QStringLiteral("%1/part%2").arg(folder).arg(c) : folder;
        QDir().mkpath(into);
        for (int i = 0; i < std::min(n, kBase); ++i) {
            const QString target = into + QLatin1Char('/') + QFileInfo(all[i]).fileName();
            if (::link(QFile::encodeName(all[i]).constData(),
                       QFile::encodeName(target).constData()) != 0 &&
                !QFile::copy(all[i], target)) {
                return {};
            }
        }
    }
    return documents_in(folder).size() == n ? folder : QString();
}

velmora::bench::ChildRun velmora_cli(const QString& rules, const QString& folder,
                                     const QString& out, int jobs,
                                     const std::string& program = VELMORA_CLI) {
    std::vector<std::string> args = {program,          "-q", "-r", rules.toStdString(), "-o",
                                     out.toStdString()};
    if (jobs > 0) {
        args.insert(args.end(), {"-j", std::to_string(jobs)});
    }
    args.push_back(folder.toStdString());
    QFile::remove(out);
    return velmora::bench::run_child(args);
}

velmora::bench::ChildRun peer(const QString& rules, const QString& folder, const QString& out,
                              const QString& log) {
    QFile::remove(out);
    return velmora::bench::run_child({kPython, kPeer + "/peer_python.py", rules.toStdString(),
                                      folder.toStdString(), out.toStdString()},
                                     log.toStdString());
}

// The parts of two workbooks whose contents differ, or that only one holds; the time of
// writing in the core properties aside.
std::vector<std::string> differing_parts(const QString& a, const QString& b) {
    std::map<std::string, std::string> parts;
    for (velmora::testkit::ZipEntry& e : velmora::testkit::read_zip(a)) {
        parts[e.name] = std::move(e.data);
    }
    std::vector<std::string> differ;
    std::set<std::string> seen;
    for (const velmora::testkit::ZipEntry& e : velmora::testkit::read_zip(b)) {
        seen.insert(e.name);
        const auto found = parts.find(e.name);
        if (e.name != "docProps/core.xml" && (found == parts.end() || found->second != e.data)) {
            differ.push_back(e.name);
        }
    }
    for (const auto& [name, data] : parts) {
        if (seen.count(name) == 0) {
            differ.push_back(name);
        }
    }
    if (parts.empty() || seen.empty()) {
        differ.push_back("(a workbook that cannot be read)");
    }
    return differ;
}

struct Size {
    int n = 0;
    QString folder;
    double corpus_mib = 0;
    Runs all_cores, one_core, peer, also;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 3;
    std::vector<int> sizes = {200, kBase};
    int large = 10 * kBase;
    QString corpus = QCoreApplication::applicationDirPath() + QStringLiteral("/peer-corpus");
    std::string also;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--large") {
            large = std::atoi(argv[i + 1]);
        } else if (name == "--corpus") {
            corpus = QString::fromLocal8Bit(argv[i + 1]);
        } else if (name == "--also") {
            also = argv[i + 1];
        } else if (name == "--sizes") {
            sizes.clear();
            for (const QString& s : QString::fromLatin1(argv[i + 1]).split(QLatin1Char(','))) {
                sizes.push_back(std::clamp(s.toInt(), 1, kBase));
            }
        }
    }
    if (large != 0 && large != 10 * kBase) {
        std::fprintf(stderr, "--large is 0 (none) or %d\n", 10 * kBase);
        return 2;
    }
    const QString base = corpus + QStringLiteral("/generated");
    if (!ensure_corpus(base)) {
        std::fprintf(stderr, "the corpus could not be generated (%s/gen_corpus.py)\n",
                     kPeer.c_str());
        return 1;
    }
    const QString rules = QString::fromStdString(kPeer + "/rules.json");
    QTemporaryDir out;
    const QString ours = out.filePath(QStringLiteral("velmora.xlsx"));
    const QString theirs = out.filePath(QStringLiteral("peer.xlsx"));
    const QString log = out.filePath(QStringLiteral("peer.log"));
    const int cores = velmora::tasks::default_jobs();

    std::vector<Size> measured;
    for (const int n : sizes) {
        Size s;
        s.n = n;
        s.folder = batch_folder(corpus, base, n);
        s.corpus_mib = size_mib(documents_in(s.folder));
        measured.push_back(s);
    }
    const std::string load_before = load_average();
    for (int r = 0; r < rounds; ++r) {
        for (Size& s : measured) {
            s.all_cores.add(velmora_cli(rules, s.folder, ours, 0));
            if (!also.empty()) {
                s.also.add(velmora_cli(rules, s.folder, ours, 0, also));
            }
            s.peer.add(peer(rules, s.folder, theirs, log));
            s.one_core.add(velmora_cli(rules, s.folder, ours, 1));
        }
    }
    Size big;
    if (large > 0) {
        big.n = large;
        big.folder = batch_folder(corpus, base, large);
        big.corpus_mib = size_mib(documents_in(big.folder));
        for (int r = 0; r < std::max(1, rounds / 2); ++r) {
            big.all_cores.add(velmora_cli(rules, big.folder, ours, 0));
            if (!also.empty()) {
                big.also.add(velmora_cli(rules, big.folder, ours, 0, also));
            }
        }
    }
    const std::string load_after = load_average();

    std::printf(
        "velmora-cli -q -r rules.json -o out.xlsx FOLDER  against  peer_python.py rules.json "
        "FOLDER out.xlsx\n");
    std::printf("%d processors, %d rounds, median wall time; load average before %s, after %s\n",
                cores, rounds, load_before.c_str(), load_after.c_str());
    std::printf("%9s %9s | %9s %9s | %9s %9s | %7s | %9s %7s | %9s\n", "documents", "corpus",
                "velmora", "peak", "peer", "peak", "ratio", "-j 1", "-j gain", "mem bound");
    bool met = true;
    for (const Size& s : measured) {
        const double ours_s = median(s.all_cores.seconds);
        const double peer_s = median(s.peer.seconds);
        const double one_s = median(s.one_core.seconds);
        const double bound = kMemoryFactor * s.corpus_mib + kMemoryExtraMib;
        const double peak = std::max(s.all_cores.peak_mib, s.one_core.peak_mib);
        std::printf("%9d %5.0f MiB | %7.2f s %5.0f MiB | %7.2f s %5.0f MiB | %6.1fx | %7.2f s "
                    "%6.2fx | %5.0f MiB\n",
                    s.n, s.corpus_mib, ours_s, s.all_cores.peak_mib, peer_s, s.peer.peak_mib,
                    peer_s / ours_s, one_s, one_s / ours_s, bound);
        met = met && !s.all_cores.failed && !s.one_core.failed && !s.peer.failed && peak <= bound;
        if (s.n == kBase) {
            met =
                met && peer_s / ours_s >= kPeerRatio && (cores < 2 || one_s / ours_s >= kJobsRatio);
        }
    }
    if (large > 0) {
        const auto base_size = std::find_if(measured.begin(), measured.end(),
                                            [](const Size& s) { return s.n == kBase; });
        const double per_doc = median(big.all_cores.seconds) / big.n;
        const double bound = kMemoryFactor * big.corpus_mib + kMemoryExtraMib;
        std::printf("%9d %5.0f MiB | %7.2f s %5.0f MiB | %33s | %5.0f MiB\n", big.n, big.corpus_mib,
                    median(big.all_cores.seconds), big.all_cores.peak_mib, "", bound);
        if (base_size != measured.end()) {
            const double ratio = per_doc / (median(base_size->all_cores.seconds) / kBase);
            std::printf("time per document at %d against %d: %.2f (target <= %.1f)\n", big.n, kBase,
                        ratio, kLinearLimit);
            met = met && ratio <= kLinearLimit;
        }
        met = met && !big.all_cores.failed && big.all_cores.peak_mib <= bound;
    }
    if (!also.empty()) {
        const auto base_size = std::find_if(measured.begin(), measured.end(),
                                            [](const Size& s) { return s.n == kBase; });
        if (base_size != measured.end()) {
            const QString theirs_too = out.filePath(QStringLiteral("also.xlsx"));
            velmora_cli(rules, base_size->folder, ours, 0);
            velmora_cli(rules, base_size->folder, theirs_too, 0, also);
            const std::vector<std::string> differ = differing_parts(ours, theirs_too);
            std::printf("workbooks at %d documents against --also: %s\n", kBase,
                        differ.empty() ? "the same parts, each with the same content"
                                       : "DIFFERENT");
            for (const std::string& part : differ) {
                std::printf("  differs: %s\n", part.c_str());
            }
            met = met && differ.empty();
        }
        std::printf("--also %s, on every processor, in the same rounds:\n", also.c_str());
        std::vector<const Size*> all;
        for (const Size& s : measured) {
            all.push_back(&s);
        }
        if (large > 0) {
            all.push_back(&big);
        }
        for (const Size* s : all) {
            const double ours_s = median(s->all_cores.seconds);
            const double also_s = median(s->also.seconds);
            std::printf("%9d | velmora %7.2f s %5.0f MiB | also %7.2f s %5.0f MiB | also / "
                        "velmora %.2f%s\n",
                        s->n, ours_s, s->all_cores.peak_mib, also_s, s->also.peak_mib,
                        also_s / ours_s, s->also.failed ? " (failed)" : "");
        }
    }
    std::printf("targets: peer / velmora >= %.0f at %d, -j 1 / -j >= %.1f, peak <= %.1f x corpus "
                "+ %.0f MiB, per document at %d <= %.1f x that at %d\n",
                kPeerRatio, kBase, kJobsRatio, kMemoryFactor, kMemoryExtraMib, 10 * kBase,
                kLinearLimit, kBase);
    std::printf("%s\n", met ? "targets met" : "TARGET MISSED");
    return met ? 0 : 1;
}
