#pragma once
// Writes extraction results to an .xlsx workbook: the summary sheet and the detail sheet.

#include <QList>
#include <QString>

#include "extract_types.h"

namespace velmora {

struct ExportOutcome {
    QString file_path;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

class ExcelExporter {
public:
    ExcelExporter();
    ~ExcelExporter();
    ExcelExporter(const ExcelExporter&) = delete;
    ExcelExporter& operator=(const ExcelExporter&) = delete;

    ExportOutcome export_results(const QString& file_path, const QList<ExtractResult>& results,
                                 bool include_detail = true);
};

} // namespace velmora
