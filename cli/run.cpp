#include "run.h"

#include <QFileInfo>

#include "cli_options.h"
#include "json_report.h"
#include "output_file.h"
#include "progress.h"
#include "rules_file.h"
#include "word_processor.h"

namespace velmora::cli {
namespace {

class BatchRun {
public:
    explicit BatchRun(const CliOptions& options)
        : options_(options)
        , progress_(options.quiet) {}

    int exec() {
        if (!refuse_unavailable_options() || !load_rules()) {
            return kExitUsage;
        }
        load_inputs();
        evaluate();
        progress_.finish();
        if (!write_outputs()) {
            return kExitWriteFailed;
        }
        return load_errors_.isEmpty() ? kExitOk : kExitLoadErrors;
    }

private:
    void fail(const QString& message) {
        progress_.message(QStringLiteral("velmora-cli: ") + message);
    }

    // Options whose work is not part of this build: refusing them beats ignoring them.
    bool refuse_unavailable_options() {
        const std::pair<const QString*, const char*> later[] = {
            {&options_.template_path, "--template"},
            {&options_.dump_rules, "--dump-rules"},
            {&options_.xlsx, "--xlsx"},
        };
        for (const auto& [value, name] : later) {
            if (!value->isEmpty()) {
                fail(QStringLiteral("option %1 is not available yet").arg(QLatin1String(name)));
                return false;
            }
        }
        return true;
    }

    // The rules in force. A template would become rules here, before any document is loaded.
    bool load_rules() {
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

    void load_inputs() {
        for (const QString& input : options_.inputs) {
            const AddOutcome outcome = QFileInfo(input).isDir()
                                           ? processor_.add_documents_from_folder(input)
                                           : processor_.add_document(input);
            for (const QString& e : outcome.errors) {
                progress_.message(e);
            }
            load_errors_ += outcome.errors;
            progress_.show(QStringLiteral("已加载 %1 个文档").arg(processor_.documents.size()));
        }
    }

    void evaluate() {
        const std::vector<WordDocument>& documents = processor_.documents;
        if (rules_.isEmpty() || documents.empty()) {
            return;
        }
        const std::size_t count = options_.preview ? 1 : documents.size();
        for (std::size_t i = 0; i < count; ++i) {
            const WordDocument& doc = documents[i];
            for (const ExtractRule& rule : rules_) {
                results_ << make_result(doc.file_path, doc.file_name, rule,
                                        processor_.extract_by_rule(doc, rule));
            }
            progress_.show(QStringLiteral("已提取 %1/%2 个文档").arg(i + 1).arg(count));
        }
    }

    // Each output the options ask for; a workbook would be written here as well.
    bool write_outputs() {
        if (options_.json.isEmpty()) {
            return true;
        }
        QString error;
        if (!write_output(options_.json, json_report(processor_.documents, load_errors_, results_),
                          &error)) {
            fail(error);
            return false;
        }
        return true;
    }

    const CliOptions& options_;
    Progress progress_;
    WordProcessor processor_;
    QList<ExtractRule> rules_;
    QStringList load_errors_;
    QList<ExtractResult> results_;
};

} // namespace

int run(const CliOptions& options) {
    return BatchRun(options).exec();
}

} // namespace velmora::cli
