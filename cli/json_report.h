#pragma once

#include <vector>

#include <QList>
#include <QStringList>

#include "extract_types.h"

class QIODevice;

namespace velmora {
struct WordDocument;
}

namespace velmora::cli {

// The JSON report: documents, load errors and results, one document, error or result a line.
// Written to `out` as it is built; false when `out` refused a write.
bool write_json_report(QIODevice& out, const std::vector<WordDocument>& documents,
                       const QStringList& errors, const QList<ExtractResult>& results);

} // namespace velmora::cli
