#pragma once
// The long work on a session's documents, each run off the window's thread from copies that
// nothing else touches meanwhile, its outcome handed back once it ended: adding documents,
// evaluating rules, suggesting rules, reading a template, writing a workbook. With session.cpp, the place where
// the window meets the engine.

#include <cstddef>
#include <vector>

#include <QList>
#include <QString>

#include "document_set.h"
#include "excel_exporter.h"
#include "extract_types.h"
#include "result.h"
#include "suggest_rules.h"

namespace velmora {

class RunContext;

// Adds `paths` (files, and folders walked) to `documents`, which already holds those added
// before: a path it holds is skipped. A folder walk passes over `template_path` (the template
// in use; may be empty). What was loaded before a cancel stays.
AddOutcome add_documents(DocumentSet& documents, const QList<FilePath>& paths,
                         const QString& template_path, const RunContext& run);

struct Extraction {
    QList<ExtractResult> results;
    std::size_t delivered = 0; // documents whose results are in `results`
};

// Every rule on each document, in their orders; the run reports each document as its results
// come in. A cancel stops between documents.
void evaluate_documents(const std::vector<WordDocument>& documents, const QList<ExtractRule>& rules,
                        const RunContext& run, Extraction& out);

// The rules found from the documents, the run reporting each step (each sampled document read,
// then checked). A cancel stops between documents, and the outcome says so.
SuggestOutcome suggest_from(const std::vector<WordDocument>& documents, const RunContext& run);

Result<QList<ExtractRule>> read_template(const QString& path, const RunContext& run);

// The workbook of `results`, with the sheet "未能读取" for the files in `unread`;
// `picture_size`: ExportOptions::picture_size.
Result<ExportReport> write_workbook(const QString& path, const QList<ExtractResult>& results,
                                    const QList<UnreadFile>& unread, int picture_size,
                                    const RunContext& run);

} // namespace velmora
