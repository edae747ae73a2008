// The sheet "未能读取": the files of the run that gave no document, so that a workbook never
// looks complete when reports are missing from it.

#include "file_labels.h"
#include "file_link.h"
#include "row_heights.h"
#include "sheet_grid.h"
#include "workbook_layout.h"
#include "workbook_model.h"

namespace velmora::xlsx {

void create_unread_sheet(WorkbookModel& wb, const QList<UnreadFile>& unread) {
    if (unread.isEmpty()) {
        return;
    }
    SheetGrid& ws =
        wb.create_sheet(QStringLiteral("未能读取"), static_cast<int>(wb.sheets().size()));
    write_header(ws, {QStringLiteral("文件名"), QStringLiteral("路径"), QStringLiteral("原因")});
    CellStyle plain;
    plain.font = FontRole::Default;
    plain.border = true;
    plain.alignment = Alignment::FileName;
    CellStyle reason = plain;
    reason.alignment = Alignment::TextWrap;
    for (int n = 0; n < unread.size(); ++n) {
        const int row = n + 2;
        const UnreadFile& file = unread.at(n);
        const QString texts[] = {file_name_of(file.path), file.path, file.reason};
        for (int col = 1; col <= 3; ++col) {
            GridCell* c = ws.cell(row, col);
            if (!c) {
                return; // past the last row a sheet has: beyond any batch
            }
            c->text = texts[col - 1];
            c->style = col == 3 ? reason : plain;
        }
        // The path, not the name, is the link: the file may be gone, and its folder is what
        // the user goes looking in.
        link_file_name(ws, row, file.path, {}, 2);
    }
    const double widths[] = {30, 60, 40};
    for (int col = 1; col <= 3; ++col) {
        ws.set_column_width(col, widths[col - 1]);
    }
    ws.freeze_panes(2, 1);
    fit_rows_and_columns(ws);
}

} // namespace velmora::xlsx
