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

namespace {

bool url_can_carry(const QString& path) {
    for (int i = 0; i < path.size(); ++i) {
        const char16_t u = path.at(i).unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xFFFE || u == 0xFFFF) {
            return false;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (QChar::isSurrogate(u)) {
            return false;
        }
    }
    return true;
}

} // namespace

void link_file_name(SheetGrid& ws, int row, const QString& path) {
    if (!path.isEmpty() && url_can_carry(path) &&
        ws.file_links().size() < static_cast<std::size_t>(kMaxLinks)) {
        ws.link_to_file(row, 1, QFileInfo(path).absoluteFilePath());
    }
}

} // namespace velmora::xlsx
