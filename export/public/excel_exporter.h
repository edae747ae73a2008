#pragma once
// Writes extraction results to an .xlsx workbook: the summary sheet "提取结果汇总" with one block
// of rows per document and one column per rule, and the detail sheet "提取明细" with one row per
// result, then, when some files could not be read, the sheet "未能读取" naming them. Pictures lie
// over their cells at 120 × 90 pixels. Every sheet prints landscape, one page wide, its first
// row repeated on each page and frozen on screen.

#include <QList>
#include <QString>

#include "extract_types.h"
#include "result.h"

namespace velmora {

namespace tasks {
class CancelToken;
}

// The long side, in pixels, of a picture as the workbook stores it (ExportOptions::picture_size):
// a larger picture is stored scaled to it, a picture at or under it byte for byte. The cell shows
// 120 × 90 pixels either way; the workbook's size is what changes.
inline constexpr int kDefaultPictureSize = 1280;
inline constexpr int kOriginalPictureSize = 0; // every picture byte for byte
// Below this a picture in its cell would be larger than what it holds.
inline constexpr int kMinPictureSize = 120;

// A file of the run that gave no document, for the sheet "未能读取".
struct UnreadFile {
    QString path;   // as given or as the walk found it
    QString reason; // e.g. "没有读取权限"
};

struct ExportOptions {
    // The detail sheet as well as the summary.
    bool include_detail = true;
    // Threads that check the pictures: 0 = one per processor. The workbook is the same for any.
    int jobs = 0;
    // Set from any thread to stop between the steps of an export (and between pictures): the
    // temporary file goes, nothing replaces the target, and the export fails as Cancelled.
    const tasks::CancelToken* cancel = nullptr;
    // kOriginalPictureSize, or a long side of at least kMinPictureSize pixels.
    int picture_size = kDefaultPictureSize;
    // The run's files that could not be read, in its order: the third sheet when any.
    QList<UnreadFile> unread;
};

// A workbook written.
struct ExportReport {
    // Results a sheet could not hold; its last row says how many.
    int unwritten = 0;
};

// "工作簿已满：N 条结果未写入": the last row of a sheet that could not hold every result, and
// what the callers tell the user after such a workbook was written.
QString workbook_full_message(int unwritten);

// Lays the workbook out in memory, writes it at `path` and drops it. An earlier file there is
// replaced only by a complete workbook; a failure (InUse, NoSpace, NoPermission, Cancelled, ...)
// leaves it as it was, and its text names the file.
Result<ExportReport> export_results(const QString& path, const QList<ExtractResult>& results,
                                    const ExportOptions& options = {});

} // namespace velmora
