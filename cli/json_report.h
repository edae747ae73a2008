#pragma once

#include <vector>

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "extract_types.h"

namespace velmora {
struct WordDocument;
}

namespace velmora::cli {

// The JSON report: documents, load errors and results (see the README for the shapes).
QByteArray json_report(const std::vector<WordDocument>& documents, const QStringList& errors,
                       const QList<ExtractResult>& results);

} // namespace velmora::cli
