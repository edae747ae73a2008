#include "workbook_layout.h"

#include "sheet_grid.h"

namespace velmora::xlsx {

void write_header(SheetGrid& ws, const QStringList& titles) {
    CellStyle style;
    style.font = FontRole::Header;
    style.header_fill = true;
    style.border = true;
    style.alignment = Alignment::Centred;
    for (int i = 0; i < titles.size(); ++i) {
        GridCell* c = ws.cell(1, i + 1);
        if (!c) {
            ws.note_cut(1, ws.max_columns(), style);
            break;
        }
        c->text = titles.at(i);
        c->style = style;
    }
}

} // namespace velmora::xlsx
