#include "excel_exporter.h"

#include <memory>

#include "atomic_save.h"
#include "ordered_tasks.h"
#include "package_finish.h"
#include "pictures/pictures.h"
#include "temporaries.h"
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

// Lays out the sheets in `wb`, which is empty, and writes them at `path`. After a cancel the
// detail sheet is left out: what is written then is thrown away.
xlsx::WriteOutcome lay_out_and_write(xlsx::WorkbookModel& wb, const QList<ExtractResult>& results,
                                     bool include_detail, xlsx::PictureStore& pictures,
                                     const QString& path, const QString& scratch_folder,
                                     const tasks::CancelToken* cancel) {
    xlsx::create_summary_sheet(wb, results, pictures);
    if (include_detail && !(cancel && cancel->cancelled())) {
        xlsx::create_detail_sheet(wb, results, pictures);
    }
    return xlsx::write_xlsx(wb, workbook_styles(), path, scratch_folder);
}

} // namespace

QString workbook_full_message(int unwritten) {
    return QStringLiteral("工作簿已满：%1 条结果未写入").arg(unwritten);
}

ExportOutcome ExcelExporter::export_results(const QString& file_path,
                                            const QList<ExtractResult>& results,
                                            bool include_detail) {
    ExportOutcome out{file_path, {}, 0};
    // Checked between the steps; the save's temporary file goes when `save` does.
    const auto stopped = [this, &out] {
        out.cancelled = cancel && cancel->cancelled();
        return out.cancelled;
    };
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

    // The sheets are laid out and written while the pictures are checked; in the rare
    // workbook with a picture that proves broken, they are laid out and written once more.
    xlsx::PictureStore pictures;
    if (stopped()) {
        return out;
    }
    pictures.begin_checks(results, jobs, cancel);
    auto wb = std::make_unique<xlsx::WorkbookModel>();
    xlsx::WriteOutcome written = lay_out_and_write(*wb, results, include_detail, pictures,
                                                   save.temp_path(), scratch->path(), cancel);
    if (stopped()) {
        return out;
    }
    if (written.error.isEmpty() && !pictures.end_checks()) {
        // A cancel that came while the checks were waited for leaves them unfinished.
        if (stopped()) {
            return out;
        }
        wb = std::make_unique<xlsx::WorkbookModel>();
        written = lay_out_and_write(*wb, results, include_detail, pictures, save.temp_path(),
                                    scratch->path(), cancel);
    }
    if (stopped()) {
        return out;
    }
    if (!written.error.isEmpty()) {
        out.error = save.write_failure(written.error_number, written.error);
        return out;
    }
    const xlsx::FinishOutcome finished =
        xlsx::finish_package(save.temp_path(), written.drawings, scratch->path());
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
    if (stopped()) {
        return out;
    }
    out.error = save.commit();
    if (out.error.isEmpty()) {
        out.unwritten = wb->unwritten_count();
    }
    return out;
}

} // namespace velmora
