// Rules found from the documents: what they cost beside loading, and how well they match the
// fields of generated forms.
//
//   build/release/bench/bench_suggest [N=1000]
//
// 1. Cost. Writes N realistic form documents (form_generator.h), loads them as the window and
//    velmora-cli do (every processor), then suggests rules from them; the same for N / 10. The
//    suggestion reads at most 50 documents, so its time stays flat while loading grows with N.
//    Times are wall and CPU times of one run; the figure that matters is the ratio.
// 2. Match. For each layout of the testkit's forms, 20 documents (and once the whole mixed with
//    two documents of other layouts): the known fields found with the right value on every
//    document, the proposed rules that are known fields, the names that are the labels.

#include <ctime>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "docx_reader.h"
#include "form_generator.h"
#include "form_layouts.h"
#include "suggest_rules.h"
#include "suggest_score.h"
#include "document_set.h"

using namespace velmora;

namespace {

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

template <typename Work> Timing timed(Work&& work) {
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpu_seconds();
    work();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9, cpu_seconds() - cpu};
}

void cost(int count) {
    QTemporaryDir dir;
    bench::write_form_documents(dir.path(), count);
    DocumentSet documents;
    const Timing load =
        timed([&] { documents.add({FilePath::from_text(dir.path())}); });
    SuggestOutcome outcome;
    const Timing suggest = timed([&] { outcome = suggest_rules(documents.documents()); });
    std::printf("%5d documents: load %.3f s wall / %.3f s cpu; suggest %.3f s wall / %.3f s cpu "
                "(%d read, %d rules); suggest / load = %.3f wall, %.3f cpu\n",
                count, load.wall, load.cpu, suggest.wall, suggest.cpu, outcome.sampled,
                outcome.rules.size(), suggest.wall / load.wall, suggest.cpu / load.cpu);
}

std::vector<WordDocument> loaded(const std::vector<testkit::GeneratedForm>& forms) {
    std::vector<WordDocument> documents;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const QString name = QStringLiteral("form_%1.docx").arg(i + 1);
        documents.emplace_back(FilePath::from_text(name), docx::open_docx(forms[i].docx).document);
    }
    return documents;
}

testkit::SuggestScore match(testkit::FormLayout layout, int count, bool with_strays) {
    std::vector<testkit::GeneratedForm> forms;
    for (int i = 1; i <= count; ++i) {
        forms.push_back(testkit::generated_form(layout, i));
    }
    if (with_strays) {
        // Two documents of other layouts, which the truth does not score.
        const auto& layouts = testkit::all_form_layouts();
        for (const int at : {count / 3, 2 * count / 3}) {
            const auto other =
                layouts[(static_cast<std::size_t>(layout) + 1 + at % 2) % layouts.size()];
            testkit::GeneratedForm stray = testkit::generated_form(other, at);
            stray.fields.clear();
            forms.insert(forms.begin() + at, std::move(stray));
        }
    }
    std::vector<std::vector<testkit::KnownField>> truth;
    for (const auto& f : forms) {
        truth.push_back(f.fields);
    }
    const std::vector<WordDocument> documents = loaded(forms);
    const SuggestOutcome outcome = suggest_rules(documents);
    return testkit::score_suggestions(documents, truth, outcome.rules);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;

    std::printf("Cost beside loading (the suggestion reads at most 50 documents):\n");
    cost(count / 10);
    cost(count);

    std::printf("\nMatch on generated forms, 20 documents of each layout:\n");
    testkit::SuggestScore total;
    testkit::SuggestScore with_strays;
    for (const testkit::FormLayout layout : testkit::all_form_layouts()) {
        const testkit::SuggestScore score = match(layout, 20, false);
        std::printf("  %-10s %s\n", testkit::form_layout_name(layout).toUtf8().constData(),
                    testkit::score_line(score).toUtf8().constData());
        for (const QString& fault : score.faults) {
            std::printf("      %s\n", fault.toUtf8().constData());
        }
        total += score;
        with_strays += match(layout, 20, true);
    }
    std::printf("  all        %s\n", testkit::score_line(total).toUtf8().constData());
    std::printf("  with two documents of other layouts in each set: %s\n",
                testkit::score_line(with_strays).toUtf8().constData());
    const auto share = [](int part, int whole) { return whole ? 100.0 * part / whole : 100.0; };
    std::printf("\nknown fields found %.1f%% (want 100), rules that are known fields %.1f%% "
                "(want >= 90), names that are the labels %.1f%% (want >= 90)\n",
                share(total.found, total.known), share(total.proposed_known, total.proposed),
                share(total.named, total.proposed_known));
    return 0;
}
