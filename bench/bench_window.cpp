// How long "开始提取" keeps the window busy, beside the batch command doing the same work.
//
//   build/release/bench/bench_window [N=500]
//   (QT_QPA_PLATFORM=offscreen by default; run under Xvfb with QT_QPA_PLATFORM=xcb to include
//    the X server's share of each repaint)
//
// Generates N form documents and adds them to a real, shown MainWindow with "添加文件夹"; the
// window gets the eight benchmark rules. Then, in the same run, best of five each:
//   window   a click on "开始提取" until the window is idle again (the handler, the run on the
//            window's worker thread with its progress, the table fill, then the events left);
//   engine   the loop the batch command runs for the same work: every rule on every document;
//   batch    velmora-cli over the same folder with the same rules file, as a process (it has
//            to load the documents, which the window did when they were added), and the same
//            command without rules, which only loads.
// Times are wall-clock (what the user waits for) with the CPU time beside them; on a shared
// machine the CPU times are the steadier figures.

#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include "bench_rules.h"
#include "child_run.h"
#include "eight_rules_file.h"
#include "evaluate.h"
#include "form_generator.h"
#include "prompts.h"
#include "file_panel.h"
#include "main_window.h"
#include "results_panel.h"
#include "run_control.h"
#include "session.h"

using namespace velmora;

namespace {

// The dialogs answered as the benchmark needs: the folder for "添加文件夹", nothing else.
class BenchPrompts final : public Prompts {
public:
    explicit BenchPrompts(QString folder)
        : folder_(std::move(folder)) {}
    QStringList open_file_names(const QString&, const QString&, const QString&) override {
        return {};
    }
    QString open_file_name(const QString&, const QString&, const QString&) override { return {}; }
    QString existing_directory(const QString&, const QString&) override { return folder_; }
    QString save_file_name(const QString&, const QString&, const QString&,
                           const QString&) override {
        return {};
    }
    void warning(const QString& title, const QString& text) override {
        std::fprintf(stderr, "warning: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    void information(const QString&, const QString&) override {}
    int information_with_choices(const QString&, const QString&,
                                 const QStringList& buttons) override {
        return static_cast<int>(buttons.size()) - 1;
    }
    void warning_with_details(const QString& title, const QString& text,
                              const QString& details) override {
        warning(title, text + QLatin1Char('\n') + details);
    }
    bool question(const QString&, const QString&, const QString&, const QString&) override {
        return false;
    }
    bool open_url(const QUrl&) override { return false; }

private:
    QString folder_;
};

struct Times {
    double wall = 1e9;
    double cpu = 1e9;
};

double process_cpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Best of `rounds` for wall and for CPU time, each on its own.
Times best_of(int rounds, const std::function<void()>& work) {
    Times best;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer wall;
        const double cpu0 = process_cpu();
        wall.start();
        work();
        best.wall = std::min(best.wall, static_cast<double>(wall.nsecsElapsed()) * 1e-9);
        best.cpu = std::min(best.cpu, process_cpu() - cpu0);
    }
    return best;
}

// Best of `rounds` runs of velmora-cli, with the child's own processor time.
Times best_cli_run(int rounds, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{VELMORA_CLI};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Times best;
    for (int i = 0; i < rounds; ++i) {
        const bench::ChildRun run = bench::run_child(argv);
        if (run.exit_status != 0) {
            std::fprintf(stderr, "velmora-cli failed with status %d\n", run.exit_status);
            std::exit(1);
        }
        best.wall = std::min(best.wall, run.wall_seconds);
        best.cpu = std::min(best.cpu, run.cpu_seconds);
    }
    return best;
}

void print(const char* what, const Times& t) {
    std::printf("%-44s %9.1f ms wall %9.1f ms cpu\n", what, t.wall * 1000, t.cpu * 1000);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("forms"));
    bench::write_form_documents(folder, n);
    const QList<ExtractRule> rules = bench::eight_rules();
    const QString rules_path = dir.filePath(QStringLiteral("rules.json"));
    if (!bench::write_eight_rules(rules_path)) {
        return 1;
    }

    MainWindow window(std::make_unique<BenchPrompts>(folder));
    window.show();
    QCoreApplication::processEvents();
    Session& session = window.session();
    window.file_panel().add_folder();
    window.runs().wait();
    session.set_rules(rules);
    QCoreApplication::processEvents();
    if (static_cast<int>(session.documents().size()) != n) {
        std::fprintf(stderr, "only %zu of %d documents loaded\n", session.documents().size(), n);
        return 1;
    }

    double handler_only = 1e9;
    const Times window_busy = best_of(5, [&] {
        QElapsedTimer handler;
        handler.start();
        window.results_panel().start_extract();
        handler_only = std::min(handler_only, static_cast<double>(handler.nsecsElapsed()) * 1e-9);
        window.runs().wait();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    });
    if (session.results().size() != n * rules.size()) {
        std::fprintf(stderr, "the window extracted %d results\n", session.results().size());
        return 1;
    }

    const Times engine = best_of(5, [&] {
        QList<ExtractResult> results;
        for (const WordDocument& doc : session.documents()) {
            results << evaluate(doc, rules);
        }
    });

    const Times cli_all =
        best_cli_run(3, {"-q", "-r", rules_path.toStdString(), folder.toStdString()});
    const Times cli_load = best_cli_run(3, {"-q", folder.toStdString()});

    std::printf("platform %s, documents %d, rules %d, results %d\n",
                qPrintable(QGuiApplication::platformName()), n, static_cast<int>(rules.size()),
                session.results().size());
    print("window: 开始提取 until idle", window_busy);
    std::printf("%-44s %9.1f ms wall\n", "  of which the click handler", handler_only * 1000);
    print("engine: every rule on every document", engine);
    print("velmora-cli: load and evaluate", cli_all);
    print("velmora-cli: load only", cli_load);
    std::printf("window / velmora-cli run          %6.2f wall %6.2f cpu   (target <= 1.3)\n",
                window_busy.wall / cli_all.wall, window_busy.cpu / cli_all.cpu);
    std::printf("window / evaluation alone         %6.2f wall %6.2f cpu\n",
                window_busy.wall / engine.wall, window_busy.cpu / engine.cpu);
    return 0;
}
