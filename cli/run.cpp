#include "run.h"

#include <ctime>
#include <time.h>
#include <utility>
#include <vector>

#include <QElapsedTimer>

#include "cli_options.h"
#include "document_set.h"
#include "evaluate.h"
#include "excel_exporter.h"
#include "json_report.h"
#include "output_file.h"
#include "output_paths.h"
#include "progress.h"
#include "rules_file.h"
#include "suggest_report.h"
#include "suggest_rules.h"
#include "template_rules.h"

namespace velmora::cli {
namespace {

// The processor time of the calling thread alone: evaluation runs beside the threads that
// read documents, whose time the process's clock would add in.
double thread_cpu_seconds() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#else
    return static_cast<double>(std::clock()) / static_cast<double>(CLOCKS_PER_SEC);
#endif
}

class BatchRun {
public:
    BatchRun(const CliOptions& options, const tasks::CancelToken* cancel)
        : options_(options)
        , cancel_(cancel)
        , progress_(options.quiet) {}

    int exec() {
        const int status = run_phases();
        progress_.finish();
        if (options_.times) {
            for (const PhaseTime& t : times_) {
                progress_.message(QStringLiteral("time %1 %2 s (cpu %3 s)")
                                      .arg(QLatin1String(t.phase), -8)
                                      .arg(t.wall_seconds, 0, 'f', 6)
                                      .arg(t.cpu_seconds, 0, 'f', 6));
            }
        }
        return status;
    }

private:
    int run_phases() {
        Status step = check_outputs(options_);
        if (!step) {
            fail(step.error().text);
            return kExitUsage;
        }
        timed("rules", [&] { step = load_rules(); });
        if (!step) {
            return failed(step.error(), kExitUsage);
        }
        // The window refuses to export an empty result list; so does this, before the report
        // or the workbook is written, and without rules before any document is loaded.
        if (!options_.xlsx.isEmpty() && rules_.isEmpty() && !suggesting()) {
            return refuse_empty_workbook();
        }
        if (!options_.dump_rules.isEmpty()) {
            if (step = dump_rules(); !step) {
                return failed(step.error(), kExitWriteFailed);
            }
        }
        // Each document is evaluated as soon as it is loaded, and its parsed content dropped:
        // a batch then holds its results, not its documents. The results are the same, in the
        // same order, as evaluating the whole set after loading it.
        timed("load", [&] { load_inputs(); });
        if (cancelled()) {
            return kExitCancelled;
        }
        if (suggesting()) {
            int status = kExitOk;
            timed("suggest", [&] { status = suggest(); });
            if (status != kExitOk) {
                return status;
            }
            timed("evaluate", [&] { evaluate_kept(); });
        } else {
            times_.push_back({"evaluate", evaluate_wall_, evaluate_cpu_});
            times_[times_.size() - 2].wall_seconds -= evaluate_wall_;
            times_[times_.size() - 2].cpu_seconds -= evaluate_cpu_;
        }
        progress_.finish();
        if (!options_.xlsx.isEmpty() && results_.isEmpty()) {
            return refuse_empty_workbook();
        }
        if (!options_.json.isEmpty()) {
            timed("json", [&] { step = write_json(); });
            if (!step) {
                return failed(step.error(), kExitWriteFailed);
            }
        }
        if (cancelled()) {
            return kExitCancelled;
        }
        if (!options_.xlsx.isEmpty()) {
            timed("xlsx", [&] { step = write_workbook(); });
            if (!step) {
                return failed(step.error(), kExitWriteFailed);
            }
        }
        if (workbook_full_) {
            return kExitSheetFull;
        }
        return load_errors_.isEmpty() ? kExitOk : kExitLoadErrors;
    }

    bool suggesting() const { return !options_.suggest_rules.isEmpty(); }

    // The rules proposed from the loaded documents, written as a rules file.
    int suggest() {
        SuggestOptions options;
        options.cancel = cancel_;
        options.on_progress = [this](int done, int total) {
            progress_.show(QStringLiteral("正在识别规则 %1/%2").arg(done).arg(total));
        };
        const SuggestOutcome outcome = suggest_rules(kept_, options);
        progress_.finish();
        if (outcome.cancelled || cancelled()) {
            return kExitCancelled;
        }
        if (outcome.loaded < 2) {
            fail(suggest_needs_two_text());
            return kExitUsage;
        }
        for (const SuggestedRule& s : outcome.rules) {
            rules_ << s.rule;
        }
        if (!options_.quiet) {
            for (const QString& line : suggest_report_lines(outcome)) {
                progress_.message(line);
            }
        }
        const Status written = write_rules_to(options_.suggest_rules);
        return written ? kExitOk : failed(written.error(), kExitWriteFailed);
    }

    // The documents a suggestion kept loaded, evaluated with its rules when an output wants
    // the results; each dropped after.
    void evaluate_kept() {
        std::vector<WordDocument> documents = std::move(kept_);
        if (options_.json.isEmpty() && options_.xlsx.isEmpty()) {
            return;
        }
        for (WordDocument& doc : documents) {
            if (cancelled()) {
                return;
            }
            results_ << evaluate(doc, rules_);
            const WordDocument dropped = std::move(doc); // its content goes now, not after all
        }
    }

    // Nothing is written once a cancel came: an output is either whole or not there.
    bool cancelled() const { return tasks::stop_requested(cancel_); }

    // A step that failed gives `exit_status` and says why; one that a cancel stopped says
    // nothing.
    int failed(const Error& error, int exit_status) {
        if (cancelled()) {
            return kExitCancelled;
        }
        fail(error.text);
        return exit_status;
    }

    int refuse_empty_workbook() {
        fail(QStringLiteral("请先提取数据"));
        return kExitUsage;
    }

    void fail(const QString& message) {
        progress_.message(QStringLiteral("velmora-cli: ") + message);
    }

    // Wall time and processor time: on a busy machine the first also measures the neighbours.
    template <typename Work> void timed(const char* phase, Work&& work) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpu_start = std::clock();
        work();
        times_.push_back(
            {phase, static_cast<double>(timer.nsecsElapsed()) / 1e9,
             static_cast<double>(std::clock() - cpu_start) / static_cast<double>(CLOCKS_PER_SEC)});
    }

    // The rules in force, from a rules file or a template, before any document is loaded.
    Status load_rules() {
        if (!options_.template_path.isEmpty()) {
            LegacyOptions legacy;
            legacy.cancel = cancel_;
            Result<QList<ExtractRule>> read = load_template(options_.template_path, legacy);
            if (!read) {
                return Error{read.error().kind,
                             QStringLiteral("模板加载失败: ") + read.error().text};
            }
            rules_ = read.take();
            return {};
        }
        if (options_.rules.isEmpty()) {
            return {};
        }
        Result<QList<ExtractRule>> read = read_rules_file(options_.rules);
        if (!read) {
            return read.error();
        }
        rules_ = read.take();
        return {};
    }

    Status dump_rules() { return write_rules_to(options_.dump_rules); }

    Status write_rules_to(const QString& path) {
        return path == QLatin1String("-") ? write_output(path, write_rules(rules_), cancel_)
                                          : write_rules_file(path, rules_, cancel_);
    }

    // Documents are read on the pool and handed here one by one in the inputs' order; each is
    // evaluated and dropped as it comes.
    void load_inputs() {
        LoadOptions loading;
        loading.jobs = options_.jobs;
        loading.cancel = cancel_;
        loading.on_error = [this](const LoadError& error) { progress_.message(error.error.text); };
        loading.on_progress = [this](int done, int total) {
            progress_.show(QStringLiteral("已处理 %1/%2 个文件").arg(done).arg(total));
        };
        loading.legacy.on_converting = [this](const QString& file_name) {
            progress_.show(QStringLiteral("正在转换: %1").arg(file_name));
        };
        // The template lies beside the reports more often than not; its placeholders are no
        // report.
        if (!options_.template_path.isEmpty()) {
            loading.passed_over << FilePath::from_text(options_.template_path);
        }
        const AddOutcome outcome =
            load_documents(options_.inputs, loading, {}, [this](WordDocument&& doc) { take(doc); });
        load_errors_ = outcome.errors;
        for (const QString& path : outcome.passed_over) {
            progress_.message(QStringLiteral("已跳过模板文件: %1").arg(path));
        }
    }

    // Evaluates the rules on a document just loaded (only the first one for a preview); the
    // document goes when this returns; pictures in the results are read again from their
    // documents when they are written. Rules suggested from the documents need them all first:
    // they are kept until then.
    void take(const WordDocument& doc) {
        document_paths_ << doc.path();
        if (suggesting()) {
            kept_.push_back(doc);
            return;
        }
        if (rules_.isEmpty() || (options_.preview && evaluated_ > 0)) {
            return;
        }
        QElapsedTimer timer;
        timer.start();
        const double cpu_start = thread_cpu_seconds();
        results_ << evaluate(doc, rules_);
        ++evaluated_;
        evaluate_wall_ += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        evaluate_cpu_ += thread_cpu_seconds() - cpu_start;
    }

    Status write_json() {
        return write_output(
            options_.json,
            [&](QIODevice& out) {
                return write_json_report(out, document_paths_, load_errors_, results_);
            },
            cancel_);
    }

    // The workbook is exactly what the window's export writes; its failure text is the writer's.
    Status write_workbook() {
        ExportOptions exporting;
        exporting.jobs = options_.jobs;
        exporting.cancel = cancel_;
        exporting.picture_size = options_.picture_size;
        for (const LoadError& error : load_errors_) {
            exporting.unread << UnreadFile{error.path, error.reason};
        }
        const Result<ExportReport> written = export_results(options_.xlsx, results_, exporting);
        if (!written) {
            return written.error();
        }
        if (written->unwritten > 0) {
            fail(workbook_full_message(written->unwritten));
            workbook_full_ = true;
        }
        return {};
    }

    const CliOptions& options_;
    const tasks::CancelToken* cancel_;
    Progress progress_;
    QList<ExtractRule> rules_;
    QStringList document_paths_;
    QList<LoadError> load_errors_;
    QList<ExtractResult> results_;
    std::vector<WordDocument> kept_; // for a suggestion, until it is made
    int evaluated_ = 0;
    bool workbook_full_ = false;
    double evaluate_wall_ = 0;
    double evaluate_cpu_ = 0;
    struct PhaseTime {
        const char* phase;
        double wall_seconds;
        double cpu_seconds;
    };
    std::vector<PhaseTime> times_;
};

} // namespace

int run(const CliOptions& options, const tasks::CancelToken* cancel) {
    return BatchRun(options, cancel).exec();
}

} // namespace velmora::cli
