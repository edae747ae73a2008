// The detail sheet: one row per result, in the order of the results.

#include <optional>

#include "pictures/pictures.h"
#include "row_heights.h"
#include "workbook_layout.h"
#include "workbook_model.h"

namespace velmora::xlsx {

// An empty batch leaves a bare sheet without a header. Otherwise row 1 holds the header and result
// n goes to row n + 2: columns 1 to 3 take the file label, rule name and rule type, and column 4
// is filled according to the alternative that r.content holds. Widths, panes and the final fit are
// set after the loop, also when the sheet fills up early.
void create_detail_sheet(WorkbookModel& wb, const QList<ExtractResult>& results,
                         PictureStore& pictures) {
    SheetGrid& ws = wb.create_sheet(QStringLiteral("提取明细"), 1);
    if (results.isEmpty()) {
        return;
    }
    write_header(ws, {QStringLiteral("文件名"), QStringLiteral("规则名称"),
                      QStringLiteral("规则类型"), QStringLiteral("提取内容")});

    CellStyle plain;
    plain.font = FontRole::Default;
    plain.border = true;
    CellStyle content = plain;
    content.alignment = Alignment::WrapOnly;

    const QHash<QString, QString> labels = file_labels(results);
    // Results that do not fit leave the last row to say how many they are.
    const int last = last_result_row(ws, static_cast<qint64>(results.size()) + 1);
    // Points into results, which does not change during the loop, so it stays valid from row to
    // row.
    const ExtractResult* linked = nullptr;
    std::optional<FileLink> link;
    for (int n = 0; n < results.size(); ++n) {
        const int row = n + 2;
        if (row > last) {
            // With last at 10, rows 2 to 10 take results 0 to 8; of 12 results, 9, 10 and 11 are
            // noted and the sheet's note gets 12 - 9 = 3.
            for (int m = n; m < results.size(); ++m) {
                wb.note_unwritten(m);
            }
            note_sheet_full(ws, results.size() - n, plain);
            break;
        }
        const ExtractResult& r = results.at(n);
        const QString texts[] = {file_label(labels, r), r.rule_name, r.rule_label()};
        for (int col = 1; col <= 3; ++col) {
            if (GridCell* c = ws.cell(row, col)) {
                c->text = texts[col - 1];
                c->style = plain;
            }
        }
        // A document's results come one after another: its link is made once for them all.
        if (!linked || linked->path != r.path || linked->native_path != r.native_path) {
            // The native path counts too: names whose bytes are not UTF-8 can show as the same
            // path yet need different links.
            linked = &r;
            link = file_link_of(r.path, r.native_path);
        }
        if (link) {
            ws.link_to_file(row, 1, link->path, link->url);
        }
        // An empty result goes through here as well, so its cell still gets the border.
        const auto write_text = [&](const QString& text) {
            if (GridCell* c = ws.cell(row, 4)) {
                c->text = text;
                c->style = content;
            }
        };
        std::visit(
            Overloaded{[&](std::monostate) { write_text(QString()); },
                       [&](const QString& text) { write_text(text); },
                       [&](const QStringList&) { write_text(display_text(r.content)); },
                       // A whole table shows in its one cell as lines of cells joined by
                       // " | ".
                       [&](const TableRecord& table) { write_text(table_display_text(table)); },
                       [&](const ImageRecord& image) {
                           write_image_to_cell(ws, row, 4, image, pictures);
                           if (GridCell* c = ws.cell(row, 4)) {
                               // Set field by field: assigning a whole style would replace
                               // whatever write_image_to_cell left there.
                               c->style.border = true;
                               c->style.font = FontRole::Default;
                           }
                       }},
            r.content);
    }

    const double widths[] = {40, 20, 15, 50};
    for (int col = 1; col <= 4; ++col) {
        ws.set_column_width(col, widths[col - 1]);
    }
    ws.freeze_panes(2, 1);
    fit_rows_and_columns(ws);
}

} // namespace velmora::xlsx
