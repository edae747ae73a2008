#include "session_work.h"

#include <utility>

#include "background_run.h"
#include "ordered_tasks.h"
#include "template_extractor.h"

namespace velmora {

AddOutcome load_documents(WordProcessor& documents, const QList<FilePath>& paths,
                          const RunContext& run) {
    // The run's hooks for this call only: the set goes back with its own settings.
    const LoadOptions loading = documents.loading;
    const LegacyOptions legacy = documents.legacy;
    documents.loading.cancel = &run.cancel();
    documents.loading.on_progress = [&run](int done, int total) { run.report(done, total); };
    // Converting an old .doc takes seconds; the user sees which file it is working on.
    documents.legacy.on_converting = [&run](const QString& file_name) {
        run.report(-1, -1, QStringLiteral("正在转换: %1").arg(file_name));
    };
    AddOutcome outcome = documents.add_paths(paths);
    documents.loading = loading;
    documents.legacy = legacy;
    return outcome;
}

void evaluate_documents(const std::vector<WordDocument>& documents, const QList<ExtractRule>& rules,
                        const RunContext& run, Extraction& out) {
    const WordProcessor evaluator;
    const std::size_t n = documents.size();
    out.results.reserve(static_cast<int>(n) * rules.size());
    tasks::run_in_order<QList<ExtractResult>>(
        n,
        [&](std::size_t i) {
            const WordDocument& doc = documents[i];
            QList<ExtractResult> of_doc;
            for (const ExtractRule& rule : rules) {
                of_doc.append(make_result(doc.file_path, doc.file_name, rule,
                                          evaluator.extract_by_rule(doc, rule)));
            }
            return of_doc;
        },
        [&](std::size_t i, QList<ExtractResult>& of_doc) {
            out.results.append(std::move(of_doc));
            out.delivered = i + 1;
            run.report(static_cast<int>(i + 1), static_cast<int>(n),
                       QStringLiteral("正在处理: %1").arg(documents[i].file_name));
        },
        tasks::RunOptions{0, &run.cancel()});
}

TemplateReading read_template(const QString& path, const RunContext& run) {
    TemplateExtractor extractor;
    extractor.legacy.cancel = &run.cancel();
    TemplateReading reading;
    reading.read = extractor.load_template(path, &reading.error);
    reading.rules = extractor.rules;
    return reading;
}

ExportOutcome write_workbook(const QString& path, const QList<ExtractResult>& results,
                             const RunContext& run) {
    ExcelExporter exporter;
    exporter.cancel = &run.cancel();
    return exporter.export_results(path, results);
}

} // namespace velmora
