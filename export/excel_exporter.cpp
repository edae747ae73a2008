#include "excel_exporter.h"

#include "package_finish.h"
#include "picture_store.h"
#include "safe_save.h"
#include "workbook_model.h"
#include "xlsx_writer.h"

namespace velmora {

using xlsx::Alignment;
using xlsx::CellStyle;
using xlsx::FontRole;

ExcelExporter::ExcelExporter()
    : wb(std::make_unique<xlsx::WorkbookModel>())
    , header_fill{QStringLiteral("2E86AB")}
    , header_font{QStringLiteral("微软雅黑"), 11, true, QStringLiteral("FFFFFF")}
    , default_font{QStringLiteral("微软雅黑"), 10, false, QString()}
    , border{true} {}

ExcelExporter::~ExcelExporter() = default;

ExportOutcome ExcelExporter::export_results(const QString& file_path,
                                            const QList<ExtractResult>& results,
                                            bool include_detail) {
    ExportOutcome out{file_path, {}};
    // Nothing is built before the target is known to be writable: a wrong folder fails at once.
    xlsx::SafeSave save(file_path);
    out.error = save.begin();
    if (!out.error.isEmpty()) {
        return out;
    }

    wb->remove_sheet(QStringLiteral("Sheet"));
    _create_summary_sheet(results);
    if (include_detail) {
        _create_detail_sheet(results);
    }

    const xlsx::WriteOutcome written = xlsx::write_xlsx(*wb, _styles(), save.temp_path());
    if (!written.error.isEmpty()) {
        out.error = save.write_failure(written.error_number, written.error);
        return out;
    }
    const xlsx::FinishOutcome finished = xlsx::finish_package(save.temp_path(), *wb);
    if (!finished.incomplete_part.isEmpty()) {
        out.error = save.incomplete_write(finished.incomplete_part);
        return out;
    }
    if (!finished.error.isEmpty()) {
        out.error = save.write_failure(finished.error_number, finished.error);
        return out;
    }
    out.error = save.commit();
    return out;
}

void ExcelExporter::_write_header(xlsx::SheetGrid& ws, const QStringList& titles) {
    CellStyle style;
    style.font = FontRole::Header;
    style.header_fill = true;
    style.border = true;
    style.alignment = Alignment::Centred;
    for (int i = 0; i < titles.size(); ++i) {
        xlsx::GridCell* c = ws.cell(1, i + 1);
        if (!c) {
            ws.note_cut(1, ws.max_columns(), style);
            break;
        }
        c->text = titles.at(i);
        c->style = style;
    }
}

xlsx::WorkbookStyles ExcelExporter::_styles() const {
    return xlsx::WorkbookStyles{header_font, default_font, header_fill, border};
}

} // namespace velmora
