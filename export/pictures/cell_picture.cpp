// Stage 1 of a picture's way (pictures.h): 120 × 90 pixels from the cell's top-left corner, or
// a marker text when there is no picture to show.

#include "pictures.h"

#include "sheet_grid.h"

namespace velmora::xlsx {

void write_image_to_cell(SheetGrid& ws, int row, int col, const ImageRecord& image_data,
                         PictureStore& pictures) {
    GridCell* c = ws.cell(row, col);
    if (!c) {
        return;
    }
    c->style.alignment = Alignment::Centred;
    if (image_data.data.isEmpty()) {
        c->text = no_picture_marker();
        c->style.font = FontRole::Default;
        return;
    }
    auto picture = pictures.prepare(image_data.data);
    if (!picture) {
        c->text = picture_error_marker();
        c->style.font = FontRole::Default;
        return;
    }
    // The stand-in, the anchor's "to" marker and the bytes come in the later stages.
    ws.add_picture(row, col, std::move(picture));
    c->text.clear();
}

} // namespace velmora::xlsx
