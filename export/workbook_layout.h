#pragma once
// The result workbook's layout, as operations on the workbook in memory: the summary sheet
// "提取结果汇总" with one block of rows per document and one column per rule name, and the
// detail sheet "提取明细" with one row per result. The writer saves what they lay out.

#include <optional>

#include <QHash>
#include <QList>
#include <QStringList>

#include "excel_exporter.h"
#include "extract_types.h"
#include "sheet_grid.h"

namespace velmora::xlsx {

struct CellStyle;
class PictureStore;
class SheetGrid;
class WorkbookModel;

// Adds the summary sheet at the first position: whole tables spilled into the cells below and
// to the right of their rule's cell, pictures over their cells.
void create_summary_sheet(WorkbookModel& wb, const QList<ExtractResult>& results,
                          PictureStore& pictures);
// Adds the detail sheet at the second position.
void create_detail_sheet(WorkbookModel& wb, const QList<ExtractResult>& results,
                         PictureStore& pictures);

// Adds the sheet "未能读取" after the others: one row per file (文件名, 路径 linked to the file,
// 原因). Nothing when `unread` is empty.
void create_unread_sheet(WorkbookModel& wb, const QList<UnreadFile>& unread);

// Column A's text for each document path of `results`: its file name, and for a name that
// documents of several folders share, as much of each folder as tells them apart, as the
// window's file list shows them. Results without a path keep their file name.
QHash<QString, QString> file_labels(const QList<ExtractResult>& results);
// The label of `r`'s document from `labels`.
QString file_label(const QHash<QString, QString>& labels, const ExtractResult& r);

// Row 1 of a sheet: the titles from column 1 on, in the header style; cut at the last column.
void write_header(SheetGrid& ws, const QStringList& titles);

// The last row a sheet gives to results: its last row, unless `rows_needed` do not fit; then
// the row before, the last one saying how many results were left out (note_sheet_full).
int last_result_row(const SheetGrid& ws, qint64 rows_needed);
// Writes "工作簿已满：N 条结果未写入" into column A of the sheet's last row.
void note_sheet_full(SheetGrid& ws, int unwritten, const CellStyle& style);

// The file name in column `col` (A unless given) of `row` links to the document at `path`, made
// absolute against the working folder (`native_path`: the system's own bytes of its name, for a
// name that is not UTF-8); nothing for an empty path or one no link can hold (file_link.h), and
// nothing once the sheet holds as many links as spreadsheet programs allow (the name stays plain
// text).
void link_file_name(SheetGrid& ws, int row, const QString& path, const QByteArray& native_path,
                    int col = 1);
// The link link_file_name gives a file name for the document at `path`, whatever the sheet.
std::optional<FileLink> file_link_of(const QString& path, const QByteArray& native_path);

} // namespace velmora::xlsx
