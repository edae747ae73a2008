#pragma once
// Writes extraction results to an .xlsx workbook: the summary sheet "提取结果汇总" with one block
// of rows per document and one column per rule, and the detail sheet "提取明细" with one row per
// result. Pictures lie over their cells at 120 × 90 pixels. Errors are values: export_results
// gives an outcome whose error text, when not empty, the caller shows as it is.

#include <QList>
#include <QString>

#include "extract_types.h"

namespace velmora {

namespace tasks {
class CancelToken;
}

struct ExportOutcome {
    QString file_path;
    QString error; // empty on success
    // Results a sheet of the written workbook could not hold; its last row says how many.
    int unwritten = 0;
    // Stopped by the exporter's cancel: nothing was written, an earlier file stands as it was.
    bool cancelled = false;

    bool ok() const { return error.isEmpty() && !cancelled; }
};

// "工作簿已满：N 条结果未写入": the last row of a sheet that could not hold every result, and
// what the callers tell the user after such a workbook was written.
QString workbook_full_message(int unwritten);

// Each export lays its workbook out in memory, writes it and drops it.
class ExcelExporter {
public:
    // Threads that check the pictures: 0 = one per processor. The workbook is the same for any.
    int jobs = 0;
    // Set from any thread to stop between the steps of an export (and between pictures): the
    // temporary file goes, nothing replaces the target, and the outcome says cancelled.
    const tasks::CancelToken* cancel = nullptr;

    // Builds the summary sheet and, when include_detail is true, the detail sheet, and saves
    // the workbook at file_path. An earlier file there is replaced only by a complete workbook.
    ExportOutcome export_results(const QString& file_path, const QList<ExtractResult>& results,
                                 bool include_detail = true);
};

} // namespace velmora
