/*
 * Connects the engine's long operations to a background run. Each function fills in the options of
 * an engine call with the run's cancel flag and, for loading, evaluating and suggesting, with
 * callbacks that pass progress on to the run. The options refer to the run instead of copying it,
 * so the run must outlive the call. Reading a template and writing a workbook report no progress
 * from here.
 */
#include "session_work.h"

#include <utility>

#include "background_run.h"
#include "evaluate.h"
#include "ordered_tasks.h"
#include "template_rules.h"

namespace velmora {

AddOutcome add_documents(DocumentSet& documents, const QList<FilePath>& paths,
                         const QString& template_path, const RunContext& run) {
    LoadOptions options;
    if (!template_path.isEmpty()) {
        options.passed_over << FilePath::from_text(template_path);
    }
    options.cancel = &run.cancel();
    options.on_progress = [&run](int done, int total) { run.report(done, total); };
    // Converting an old .doc takes seconds; the user sees which file it is working on.
    options.legacy.on_converting = [&run](const QString& file_name) {
        // The negative counts carry no progress: StatusRow moves its bar only for a total above
        // zero, so just the text changes.
        run.report(-1, -1, QStringLiteral("正在转换: %1").arg(file_name));
    };
    return documents.add(paths, options);
}

// Results go into the caller's object as each document is delivered, so those gathered before a
// cancel remain there, with the number of documents they cover.
void evaluate_documents(const std::vector<WordDocument>& documents, const QList<ExtractRule>& rules,
                        const RunContext& run, Extraction& out) {
    const std::size_t n = documents.size();
    // Room for one result per rule and document, so three documents and four rules reserve twelve
    // places.
    out.results.reserve(static_cast<int>(n) * rules.size());
    tasks::run_in_order<QList<ExtractResult>>(
        n, [&](std::size_t i) { return evaluate(documents[i], rules); },
        [&](std::size_t i, QList<ExtractResult>& of_doc) {
            out.results.append(std::move(of_doc));
            // Counting by index is right only because documents are delivered in order: after
            // index 2, the first three are in the results.
            out.delivered = i + 1;
            run.report(static_cast<int>(i + 1), static_cast<int>(n),
                       QStringLiteral("正在处理: %1").arg(documents[i].file_name()));
        },
        tasks::RunOptions{0, &run.cancel()});
}

SuggestOutcome suggest_from(const std::vector<WordDocument>& documents, const RunContext& run) {
    SuggestOptions options;
    options.cancel = &run.cancel();
    // The text stays the same for every step; only the numbers tell how far the search has come.
    options.on_progress = [&run](int done, int total) {
        run.report(done, total, QStringLiteral("正在识别规则"));
    };
    return suggest_rules(documents, options);
}

Result<QList<ExtractRule>> read_template(const QString& path, const RunContext& run) {
    LegacyOptions legacy;
    // Lets a cancel reach the work that load_template does under these options.
    legacy.cancel = &run.cancel();
    return load_template(path, legacy);
}

Result<ExportReport> write_workbook(const QString& path, const QList<ExtractResult>& results,
                                    const QList<UnreadFile>& unread, int picture_size,
                                    const RunContext& run) {
    ExportOptions options;
    options.cancel = &run.cancel();
    // The unread files travel in the options, apart from the results, since they have none of
    // their own.
    options.unread = unread;
    options.picture_size = picture_size;
    return export_results(path, results, options);
}

} // namespace velmora
