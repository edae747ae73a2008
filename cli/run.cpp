#include "run.h"

#include <ctime>
#include <time.h>
#include <utility>
#include <vector>

#include <QElapsedTimer>

#include "cli_options.h"
#include "excel_exporter.h"
#include "json_report.h"
#include "output_file.h"
#include "output_paths.h"
#include "progress.h"
#include "rules_file.h"
#include "suggest_report.h"
#include "suggest_rules.h"
#include "template_extractor.h"
#include "word_processor.h"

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
        if (const QString clash = output_clash(options_); !clash.isEmpty()) {
            fail(clash);
            return kExitUsage;
        }
        bool ok = true;
        timed("rules", [&] { ok = load_rules(); });
        if (!ok) {
            return kExitUsage;
        }
        // The window refuses to export an empty result list; so does this, before the report
        // or the workbook is written, and without rules before any document is loaded.
        if (!options_.xlsx.isEmpty() && rules_.isEmpty() && !suggesting()) {
            return refuse_empty_workbook();
        }
        if (!options_.dump_rules.isEmpty() && !dump_rules()) {
            return kExitWriteFailed;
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
            timed("json", [&] { ok = write_json(); });
            if (!ok) {
                return kExitWriteFailed;
            }
        }
        if (cancelled()) {
            return kExitCancelled;
        }
        if (!options_.xlsx.isEmpty()) {
            timed("xlsx", [&] { ok = write_workbook(); });
            if (!ok) {
                return kExitWriteFailed;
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
        const SuggestOutcome outcome = suggest_rules(processor_.documents, options);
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
        return write_rules_to(options_.suggest_rules) ? kExitOk : kExitWriteFailed;
    }

    // The documents a suggestion kept loaded, evaluated with its rules when an output wants
    // the results; each dropped after.
    void evaluate_kept() {
        const bool wanted = !options_.json.isEmpty() || !options_.xlsx.isEmpty();
        for (WordDocument& doc : processor_.documents) {
            if (wanted && !cancelled() && doc.doc) {
                evaluate(doc);
            }
            doc.doc.reset();
        }
    }

    // Nothing is written once a cancel came: an output is either whole or not there.
    bool cancelled() const { return cancel_ && cancel_->cancelled(); }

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
    bool load_rules() {
        if (!options_.template_path.isEmpty()) {
            TemplateExtractor extractor;
            QString error;
            if (!extractor.load_template(options_.template_path, &error)) {
                // The engine's texts name the file; one that does not still must.
                fail(QStringLiteral("模板加载失败: ") +
                     (error.contains(options_.template_path)
                          ? error
                          : QStringLiteral("%1: %2").arg(options_.template_path, error)));
                return false;
            }
            rules_ = std::move(extractor.rules);
            return true;
        }
        if (options_.rules.isEmpty()) {
            return true;
        }
        RulesReadResult read = read_rules_file(options_.rules);
        if (!read) {
            fail(read.error);
            return false;
        }
        rules_ = std::move(read.rules);
        return true;
    }

    bool dump_rules() { return write_rules_to(options_.dump_rules); }

    bool write_rules_to(const QString& path) {
        QString error;
        const bool written = path == QLatin1String("-")
                                 ? write_output(path, write_rules(rules_), &error)
                                 : write_rules_file(path, rules_, &error);
        if (!written) {
            fail(error);
        }
        return written;
    }

    // Documents are read on the pool and handed here one by one in the inputs' order.
    void load_inputs() {
        processor_.loading.jobs = options_.jobs;
        processor_.loading.cancel = cancel_;
        processor_.loading.on_error = [this](const QString& error) { progress_.message(error); };
        processor_.loading.on_progress = [this](int done, int total) {
            progress_.show(QStringLiteral("已处理 %1/%2 个文件").arg(done).arg(total));
        };
        processor_.legacy.on_converting = [this](const QString& file_name) {
            progress_.show(QStringLiteral("正在转换: %1").arg(file_name));
        };
        // Rules are suggested from the documents loaded: they stay until then.
        if (!suggesting()) {
            processor_.on_document_added = [this](WordDocument& doc) { evaluate(doc); };
        }
        const AddOutcome outcome = processor_.add_paths(options_.inputs);
        load_errors_ = outcome.errors;
    }

    // Evaluates the rules on a document (only the first one for a preview), then drops its
    // parsed content; pictures in the results keep their own bytes alive.
    void evaluate(WordDocument& doc) {
        if (!rules_.isEmpty() && !(options_.preview && evaluated_ > 0)) {
            QElapsedTimer timer;
            timer.start();
            const double cpu_start = thread_cpu_seconds();
            for (const ExtractRule& rule : rules_) {
                results_ << make_result(doc.file_path, doc.file_name, rule,
                                        processor_.extract_by_rule(doc, rule));
            }
            ++evaluated_;
            evaluate_wall_ += static_cast<double>(timer.nsecsElapsed()) / 1e9;
            evaluate_cpu_ += thread_cpu_seconds() - cpu_start;
        }
        doc.doc.reset();
    }

    bool write_json() {
        QString error;
        const bool written = write_output(
            options_.json,
            [&](QIODevice& out) {
                return write_json_report(out, processor_.documents, load_errors_, results_);
            },
            &error);
        if (!written) {
            fail(error);
        }
        return written;
    }

    // The workbook is exactly what the window's export writes; its failure text is the writer's.
    bool write_workbook() {
        ExcelExporter exporter;
        exporter.jobs = options_.jobs;
        const ExportOutcome outcome = exporter.export_results(options_.xlsx, results_);
        if (!outcome.ok()) {
            fail(outcome.error);
            return false;
        }
        if (outcome.unwritten > 0) {
            fail(workbook_full_message(outcome.unwritten));
            workbook_full_ = true;
        }
        return true;
    }

    const CliOptions& options_;
    const tasks::CancelToken* cancel_;
    Progress progress_;
    WordProcessor processor_;
    QList<ExtractRule> rules_;
    QStringList load_errors_;
    QList<ExtractResult> results_;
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
