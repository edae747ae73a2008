// Cost of evaluating rules beside the cost of loading the documents they read.
//
//   build/release/bench/bench_extract [N=200]
//
// Generates N form documents, loads them one by one into a DocumentSet, then evaluates eight rules
// of every kind on each (keyword after, between two keywords, paragraph under a heading, a cell, a
// row, two tables merged, a picture by its cell and one by its ordinal), best of three for both, in
// the same run. Every rule must hit on every document, or the run fails.

#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench_rules.h"
#include "form_generator.h"
#include "document_set.h"
#include "evaluate.h"

using namespace velmora;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QTemporaryDir dir;
    bench::write_form_documents(dir.path(), n);
    QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    for (QString& f : files) {
        f = dir.path() + QLatin1Char('/') + f;
    }

    double best_load = 1e9;
    DocumentSet set;
    for (int round = 0; round < 3; ++round) {
        DocumentSet fresh;
        const auto start = Clock::now();
        for (const QString& f : files) {
            fresh.add({FilePath::from_text(f)});
        }
        best_load = std::min(best_load, seconds_since(start));
        set = std::move(fresh);
    }
    if (static_cast<int>(set.size()) != n) {
        std::fprintf(stderr, "only %zu of %d documents loaded\n", set.size(), n);
        return 1;
    }

    const QList<ExtractRule> rules = bench::eight_rules();
    double best_eval = 1e9;
    int misses = 0;
    for (int round = 0; round < 3; ++round) {
        QList<ExtractResult> results;
        results.reserve(n * rules.size());
        const auto start = Clock::now();
        for (const WordDocument& doc : set.documents()) {
            results << evaluate(doc, rules);
        }
        best_eval = std::min(best_eval, seconds_since(start));
        misses = 0;
        for (const ExtractResult& r : results) {
            const TableRecord* table = as_table(r.content);
            if (is_empty_content(r.content) || (table && table->data.isEmpty())) {
                ++misses;
                std::fprintf(stderr, "rule %s found nothing in %s\n",
                             r.rule_name.toUtf8().constData(), r.file.toUtf8().constData());
            }
        }
    }
    if (misses > 0) {
        return 1;
    }

    std::printf("documents                %d, rules %d\n", n, static_cast<int>(rules.size()));
    std::printf("add                      %.3f ms/doc\n", best_load / n * 1000);
    std::printf("evaluate eight rules     %.3f ms/doc\n", best_eval / n * 1000);
    std::printf("evaluate / load          %.1f%%   (target < 20%%)\n",
                100.0 * best_eval / best_load);
    return 0;
}
