#include "excel_exporter.h"

#include "package_finish.h"
#include "pictures/pictures.h"
#include "safe_save.h"
#include "workbook_layout.h"
#include "workbook_model.h"
#include "xlsx_writer.h"

namespace velmora {
namespace {

// The workbook's fixed styles; cells name them by role.
xlsx::WorkbookStyles workbook_styles() {
    xlsx::WorkbookStyles styles;
    styles.header_fill = xlsx::FillSpec{QStringLiteral("2E86AB")};
    styles.header_font =
        xlsx::FontSpec{QStringLiteral("微软雅黑"), 11, true, QStringLiteral("FFFFFF")};
    styles.default_font = xlsx::FontSpec{QStringLiteral("微软雅黑"), 10, false, QString()};
    styles.border = xlsx::BorderSpec{true};
    return styles;
}

} // namespace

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

    xlsx::WorkbookModel wb;
    xlsx::PictureStore pictures;
    xlsx::create_summary_sheet(wb, results, pictures);
    if (include_detail) {
        xlsx::create_detail_sheet(wb, results, pictures);
    }

    const xlsx::WriteOutcome written = xlsx::write_xlsx(wb, workbook_styles(), save.temp_path());
    if (!written.error.isEmpty()) {
        out.error = save.write_failure(written.error_number, written.error);
        return out;
    }
    const xlsx::FinishOutcome finished = xlsx::finish_package(save.temp_path(), written.drawings);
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

} // namespace velmora
