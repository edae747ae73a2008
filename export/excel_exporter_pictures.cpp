// Pictures over cells: 120 × 90 pixels from the cell's top-left corner, or a marker text when
// there is no picture to show.

#include "excel_exporter.h"

#include "picture_store.h"
#include "workbook_model.h"

namespace velmora {

using xlsx::Alignment;
using xlsx::FontRole;

void ExcelExporter::_write_image_to_cell(xlsx::SheetGrid& ws, int row, int col,
                                         const ImageRecord& image_data) {
    xlsx::GridCell* c = ws.cell(row, col);
    if (!c) {
        return;
    }
    c->style.alignment = Alignment::Centred;
    if (image_data.data.isEmpty()) {
        c->text = xlsx::no_picture_marker();
        c->style.font = FontRole::Default;
        return;
    }
    if (!pictures_) {
        pictures_ = std::make_unique<xlsx::PictureStore>();
    }
    auto picture = pictures_->prepare(image_data.data);
    if (!picture) {
        c->text = xlsx::picture_error_marker();
        c->style.font = FontRole::Default;
        return;
    }
    // The anchor's "to" marker and the bytes are put in after the workbook is written
    // (package_finish.h).
    ws.add_picture(row, col, std::move(picture));
    c->text.clear();
}

} // namespace velmora
