#pragma once
// The long work on a session's documents, each run off the window's thread from copies that
// nothing else touches meanwhile, its outcome handed back once it ended: adding documents,
// evaluating rules, reading a template, writing a workbook. With session.cpp, the place where
// the window meets the engine.

#include <cstddef>
#include <vector>

#include <QList>
#include <QString>

#include "document_set.h"
#include "excel_exporter.h"
#include "extract_types.h"
#include "result.h"

namespace velmora {

class RunContext;

// Adds `paths` (files, and folders walked) to `documents`, which already holds those added
// before: a path it holds is skipped. What was loaded before a cancel stays.
AddOutcome add_documents(DocumentSet& documents, const QList<FilePath>& paths,
                         const RunContext& run);

struct Extraction {
    QList<ExtractResult> results;
    std::size_t delivered = 0; // documents whose results are in `results`
};

// Every rule on each document, in their orders; the run reports each document as its results
// come in. A cancel stops between documents.
void evaluate_documents(const std::vector<WordDocument>& documents, const QList<ExtractRule>& rules,
                        const RunContext& run, Extraction& out);

Result<QList<ExtractRule>> read_template(const QString& path, const RunContext& run);

// `picture_size`: ExportOptions::picture_size.
Result<ExportReport> write_workbook(const QString& path, const QList<ExtractResult>& results,
                                    int picture_size, const RunContext& run);

} // namespace velmora
