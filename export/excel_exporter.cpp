#include "excel_exporter.h"

#include "atomic_save.h"
#include "package_finish.h"
#include "picture_store.h"
#include "temporaries.h"
#include "workbook_model.h"
#include "xlsx_writer.h"

namespace velmora {

using xlsx::Alignment;
using xlsx::CellStyle;
using xlsx::FontRole;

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

ExcelExporter::ExcelExporter()
    : wb(std::make_unique<xlsx::WorkbookModel>()) {}

ExcelExporter::~ExcelExporter() = default;

ExportOutcome ExcelExporter::export_results(const QString& file_path,
                                            const QList<ExtractResult>& results,
                                            bool include_detail) {
    ExportOutcome out{file_path, {}};
    // Nothing is built before the target is known to be writable: a wrong folder fails at once.
    io::AtomicSave save(file_path,
                        {QStringLiteral("无法保存工作簿 %1: %2"), QStringLiteral("工作簿")});
    out.error = save.begin(io::AtomicSave::Writer::ByName);
    if (!out.error.isEmpty()) {
        return out;
    }
    // libxlsxwriter's temporary files and the rewritten drawings go to a folder of this
    // export's own, which goes with them.
    int error_number = 0;
    const std::unique_ptr<io::TempFolder> scratch = io::TempFolder::create(&error_number);
    if (!scratch) {
        out.error = save.write_failure(error_number, QStringLiteral("无法创建临时文件夹"));
        return out;
    }

    wb->remove_sheet(QStringLiteral("Sheet"));
    _create_summary_sheet(results);
    if (include_detail) {
        _create_detail_sheet(results);
    }

    const xlsx::WriteOutcome written =
        xlsx::write_xlsx(*wb, workbook_styles(), save.temp_path(), scratch->path());
    if (!written.error.isEmpty()) {
        out.error = save.write_failure(written.error_number, written.error);
        return out;
    }
    const xlsx::FinishOutcome finished =
        xlsx::finish_package(save.temp_path(), *wb, scratch->path());
    if (!finished.incomplete_part.isEmpty()) {
        // libxlsxwriter builds its parts in the system's temporary folder; a part cut short
        // there means that a disk ran out of space or a size limit was hit.
        out.error = save.failure(
            QStringLiteral("写入不完整（%1），磁盘空间可能不足").arg(finished.incomplete_part));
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

} // namespace velmora
