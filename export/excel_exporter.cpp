#include "excel_exporter.h"

namespace velmora {

ExcelExporter::ExcelExporter() = default;
ExcelExporter::~ExcelExporter() = default;

ExportOutcome ExcelExporter::export_results(const QString& file_path, const QList<ExtractResult>&,
                                            bool) {
    return ExportOutcome{file_path, QStringLiteral("导出尚未实现")};
}

} // namespace velmora
