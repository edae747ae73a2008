#include "excel_exporter.h"

#include <memory>
#include <unordered_set>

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
// detail sheet is left out: what is written then is thrown away. libxlsxwriter's writing
// cannot be interrupted; a stop waits for it, which is bounded by the workbook laid out before
// it (seconds for the largest batches a sheet can hold).
xlsx::WriteOutcome lay_out_and_write(xlsx::WorkbookModel& wb, const QList<ExtractResult>& results,
                                     const ExportOptions& options, xlsx::PictureStore& pictures,
                                     const QString& path, const QString& scratch_folder,
                                     const tasks::CancelToken* cancel) {
    xlsx::create_summary_sheet(wb, results, pictures);
    if (options.include_detail && !tasks::stop_requested(cancel)) {
        xlsx::create_detail_sheet(wb, results, pictures);
    }
    xlsx::create_unread_sheet(wb, options.unread);
    return xlsx::write_xlsx(wb, workbook_styles(), path, scratch_folder);
}

// The pictures a workbook may hold: a package past 4 GiB needs ZIP64, which spreadsheet
// programs open unevenly (and a workbook that large opens slowly in any). What the sheets'
// XML takes is left beside them.
constexpr qint64 kMaxPictureBytes = (4ll << 30) - (256ll << 20);

QString too_large_text(qint64 pictures_size) {
    const double gib = static_cast<double>(pictures_size) / static_cast<double>(1ll << 30);
    return QStringLiteral("工作簿的图片共 %1 GB，超过一个工作簿能容纳的 4 GB；"
                          "请选择较小的图片尺寸（如 1280 像素）后再导出")
        .arg(gib, 0, 'f', 1);
}

qint64 distinct_picture_size(const QList<ExtractResult>& results) {
    std::unordered_set<const void*> seen;
    qint64 total = 0;
    for (const ExtractResult& r : results) {
        const ImageRecord* image = as_image(r.content);
        if (image && seen.insert(image->data.identity()).second) {
            total += image->data.size();
        }
    }
    return total;
}

} // namespace

QString workbook_full_message(int unwritten) {
    return QStringLiteral("工作簿已满：%1 条结果未写入").arg(unwritten);
}

Result<ExportReport> export_results(const QString& path, const QList<ExtractResult>& results,
                                    const ExportOptions& options) {
    const tasks::CancelToken* cancel = options.cancel;
    // Checked between the steps; the save's temporary file goes when `save` does.
    const auto stopped = [cancel] { return tasks::stop_requested(cancel); };
    const Error cancelled{ErrorKind::Cancelled, QStringLiteral("已取消导出")};
    // Nothing is built before the target is known to be writable: a wrong folder fails at once.
    io::AtomicSave save(path, {QStringLiteral("无法保存工作簿 %1: %2"), QStringLiteral("工作簿")},
                        cancel);
    if (Status begun = save.begin(io::AtomicSave::Writer::ByName); !begun) {
        return begun.error();
    }
    // libxlsxwriter's temporary files and the rewritten drawings go to a folder of this
    // export's own, which goes with them.
    int error_number = 0;
    const std::unique_ptr<io::TempFolder> scratch = io::TempFolder::create(&error_number);
    if (!scratch) {
        return save.write_failure(error_number, QStringLiteral("无法创建临时文件夹"));
    }

    // The sheets are laid out and written while the pictures are checked; in the rare
    // workbook with a picture that proves broken, they are laid out and written once more.
    xlsx::PictureStore pictures(options.picture_size, scratch->path());
    if (stopped()) {
        return cancelled;
    }
    // Pictures stored as they are take what they take: a batch too large for a workbook is
    // refused before its pictures are checked.
    if (options.picture_size == kOriginalPictureSize) {
        if (const qint64 size = distinct_picture_size(results); size > kMaxPictureBytes) {
            return save.failure(ErrorKind::TooLarge, too_large_text(size));
        }
    }
    pictures.begin_checks(results, options.jobs, cancel);
    auto wb = std::make_unique<xlsx::WorkbookModel>();
    xlsx::WriteOutcome written = lay_out_and_write(*wb, results, options, pictures,
                                                   save.temp_path(), scratch->path(), cancel);
    if (stopped()) {
        return cancelled;
    }
    if (written.error.isEmpty() && !pictures.end_checks()) {
        // A cancel that came while the checks were waited for leaves them unfinished.
        if (stopped()) {
            return cancelled;
        }
        wb = std::make_unique<xlsx::WorkbookModel>();
        written = lay_out_and_write(*wb, results, options, pictures, save.temp_path(),
                                    scratch->path(), cancel);
    }
    if (stopped()) {
        return cancelled;
    }
    if (!written.error.isEmpty()) {
        return save.write_failure(written.error_number, written.error);
    }
    if (const qint64 pictures_size = pictures.stored_size(); pictures_size > kMaxPictureBytes) {
        return save.failure(ErrorKind::TooLarge, too_large_text(pictures_size));
    }
    const xlsx::FinishOutcome finished =
        xlsx::finish_package(save.temp_path(), written.drawings, scratch->path(), cancel);
    if (stopped()) {
        return cancelled;
    }
    if (!finished.incomplete_part.isEmpty()) {
        // libxlsxwriter builds its parts in the system's temporary folder; a part cut short
        // there means that a disk ran out of space or a size limit was hit.
        return save.failure(
            ErrorKind::NoSpace,
            QStringLiteral("写入不完整（%1），磁盘空间可能不足").arg(finished.incomplete_part));
    }
    if (!finished.error.isEmpty()) {
        return save.write_failure(finished.error_number, finished.error);
    }
    if (Status committed = save.commit(); !committed) {
        return committed.error();
    }
    return ExportReport{wb->unwritten_count()};
}

} // namespace velmora
