#pragma once
// Writes a laid-out workbook to an .xlsx file with libxlsxwriter: one format for each
// combination of style flags, texts made safe for a cell, widths as given, and each picture's
// stand-in at its cell (pictures.h); finish_package then puts the pictures in.

#include <vector>

#include <QString>

#include "cell_style.h"
#include "pictures/pictures.h"

namespace velmora::xlsx {

class WorkbookModel;

struct WriteOutcome {
    QString error;                      // empty on success
    int error_number = 0;               // errno right after the failing call, when one failed
    std::vector<SheetDrawing> drawings; // the drawing part of each sheet with pictures
};

// The sheets' cells are handed over and freed as they are written; their pictures stay.
// libxlsxwriter keeps its temporary files in `scratch_folder`.
WriteOutcome write_xlsx(WorkbookModel& model, const WorkbookStyles& styles, const QString& path,
                        const QString& scratch_folder);

// The width to ask libxlsxwriter for so that the file stores `width` exactly: it adds the
// padding Excel adds to a width typed by hand.
double writer_column_width(double width);

} // namespace velmora::xlsx
