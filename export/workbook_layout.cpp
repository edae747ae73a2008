#include "workbook_layout.h"

#include <QFileInfo>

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

void link_file_name(SheetGrid& ws, int row, const QString& path) {
    if (!path.isEmpty() && ws.file_links().size() < static_cast<std::size_t>(kMaxLinks)) {
        ws.link_to_file(row, 1, QFileInfo(path).absoluteFilePath());
    }
}

} // namespace velmora::xlsx
