/*
 * Helpers shared by the sheets: they derive labels and links from document paths, write the header
 * row, and keep room for a notice when results do not fit. The row limit from last_result_row()
 * has to be known before results are written, because note_sheet_full() overwrites column A of the
 * last row.
 */
#include "workbook_layout.h"

#include <QFileInfo>
#include <QSet>

#include "file_labels.h"

#include "excel_exporter.h"
#include "file_link.h"
#include "sheet_grid.h"

namespace velmora::xlsx {

QHash<QString, QString> file_labels(const QList<ExtractResult>& results) {
    QStringList paths;
    QSet<QString> seen;
    for (const ExtractResult& r : results) {
        // A document with several results is listed once, so that it does not look like several
        // files sharing a name.
        if (!r.path.isEmpty() && !seen.contains(r.path)) {
            seen.insert(r.path);
            paths << r.path;
        }
    }
    const QStringList labels = file_list_labels(paths);
    QHash<QString, QString> by_path;
    for (int i = 0; i < paths.size(); ++i) {
        // Labels are matched to paths by position, so file_list_labels() has to return one per
        // path, in the same order.
        by_path.insert(paths[i], labels[i]);
    }
    return by_path;
}

QString file_label(const QHash<QString, QString>& labels, const ExtractResult& r) {
    return r.path.isEmpty() ? r.file : labels.value(r.path, r.file);
}

void write_header(SheetGrid& ws, const QStringList& titles) {
    CellStyle style;
    style.font = FontRole::Header;
    style.header_fill = true;
    style.border = true;
    style.alignment = Alignment::Centred;
    for (int i = 0; i < titles.size(); ++i) {
        GridCell* c = ws.cell(1, i + 1);
        if (!c) {
            // On a sheet of 3 columns the fourth title finds no cell; the third, already written,
            // gets the cut marker, and the remaining titles are dropped.
            ws.note_cut(1, ws.max_columns(), style);
            break;
        }
        c->text = titles.at(i);
        c->style = style;
    }
}

int last_result_row(const SheetGrid& ws, qint64 rows_needed) {
    // With 100 rows, a need of 100 gives 100, while 101 gives 99 and leaves row 100 for the
    // notice.
    return rows_needed > ws.max_rows() ? ws.max_rows() - 1 : ws.max_rows();
}

void note_sheet_full(SheetGrid& ws, int unwritten, const CellStyle& style) {
    if (GridCell* c = ws.cell(ws.max_rows(), 1)) {
        c->text = workbook_full_message(unwritten);
        c->style = style;
    }
}

void link_file_name(SheetGrid& ws, int row, const QString& path, const QByteArray& native_path,
                    int col) {
    // link_to_file() enforces the limit as well; testing here avoids building a link that would be
    // refused.
    if (path.isEmpty() || ws.file_links().size() >= static_cast<std::size_t>(kMaxLinks)) {
        return;
    }
    if (const auto link = file_link_of(path, native_path)) {
        ws.link_to_file(row, col, link->path, link->url);
    }
}

std::optional<FileLink> file_link_of(const QString& path, const QByteArray& native_path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return link_to(QFileInfo(path).absoluteFilePath(), native_path);
}

} // namespace velmora::xlsx
