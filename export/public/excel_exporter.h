#pragma once
// Writes extraction results to an .xlsx workbook: the summary sheet "提取结果汇总" with one block
// of rows per document and one column per rule, and the detail sheet "提取明细" with one row per
// result. Pictures lie over their cells at 120 × 90 pixels. Errors are values: export_results
// gives an outcome whose error text, when not empty, the caller shows as it is.

#include <memory>

#include <QList>
#include <QString>

#include "extract_types.h"

namespace velmora {

namespace xlsx {
class WorkbookModel;
class SheetGrid;
class PictureStore;
} // namespace xlsx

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

    // Builds the summary sheet and, when include_detail is true, the detail sheet, and saves
    // the workbook at file_path. An earlier file there is replaced only by a complete workbook.
    ExportOutcome export_results(const QString& file_path, const QList<ExtractResult>& results,
                                 bool include_detail = true);

private:
    friend struct ExcelExporterTestAccess;

    void _create_summary_sheet(const QList<ExtractResult>& results);
    void _create_detail_sheet(const QList<ExtractResult>& results);
    // Lays the picture of an ImageRecord over the cell (row, col), counted from 1, or writes
    // "[无图片]" / "[图片错误]" into the cell. Never fails.
    void _write_image_to_cell(xlsx::SheetGrid& ws, int row, int col, const ImageRecord& image_data);
    void _write_header(xlsx::SheetGrid& ws, const QStringList& titles);
    void _spill_table(xlsx::SheetGrid& ws, int start_row, int col, const TableRecord& table);

    // The workbook being built, laid out in memory until it is saved.
    std::unique_ptr<xlsx::WorkbookModel> wb;

    std::unique_ptr<xlsx::PictureStore> pictures_;
};

} // namespace velmora
