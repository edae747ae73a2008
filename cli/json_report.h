#pragma once

#include <QList>
#include <QStringList>

#include "document_set.h"
#include "extract_types.h"

class QIODevice;

namespace velmora::cli {

// The JSON report: documents (by their paths), load errors and results, one document, error or
// result a line. Written to `out` as it is built; false when `out` refused a write.
bool write_json_report(QIODevice& out, const QStringList& document_paths,
                       const QList<LoadError>& errors, const QList<ExtractResult>& results);

} // namespace velmora::cli
