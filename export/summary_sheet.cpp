// The summary sheet: one block of rows per document, one column per rule name, whole tables
// spilled into the cells below and to the right of their rule's cell.

#include <unordered_map>
#include <vector>

#include <QHash>
#include <QPair>

#include "pictures/pictures.h"
#include "row_heights.h"
#include "workbook_layout.h"
#include "workbook_model.h"

namespace velmora::xlsx {
namespace {

CellStyle content_style() {
    CellStyle s;
    s.font = FontRole::Default;
    s.border = true;
    s.alignment = Alignment::TextWrap;
    return s;
}

// Documents in order of their first result, rule names in order of first appearance, and the
// first result of each pair: one pass over the results, one lookup per summary cell.
class SummaryIndex {
public:
    explicit SummaryIndex(const QList<ExtractResult>& results) {
        QHash<QPair<bool, QString>, int> documents;
        QHash<QString, int> rules;
        for (int i = 0; i < results.size(); ++i) {
            const ExtractResult& r = results.at(i);
            // Documents are told apart by path; results that carry none, by file name.
            const QPair<bool, QString> key =
                r.path.isEmpty() ? qMakePair(false, r.file) : qMakePair(true, r.path);
            auto d = documents.find(key);
            if (d == documents.end()) {
                d = documents.insert(key, file_names.size());
                file_names << r.file;
                paths << r.path;
            }
            auto k = rules.find(r.rule_name);
            if (k == rules.end()) {
                k = rules.insert(r.rule_name, rule_names.size());
                rule_names << r.rule_name;
            }
            first_.try_emplace(pair_key(d.value(), k.value()), i);
        }
    }

    // The first result of that document and rule, or -1.
    int first(int document, int rule) const {
        const auto it = first_.find(pair_key(document, rule));
        return it == first_.end() ? -1 : it->second;
    }

    QStringList file_names; // one per document, in order
    QStringList paths;      // likewise; empty for results that carry none
    QStringList rule_names;

private:
    static std::uint64_t pair_key(int document, int rule) {
        return (static_cast<std::uint64_t>(document) << 32) | static_cast<std::uint32_t>(rule);
    }
    std::unordered_map<std::uint64_t, int> first_;
};

// Table row i, cell j goes to (start_row + i, col + j); rows stay as ragged as they are. What
// would fall past the sheet's last column or row is left out, and the cell at the edge says so.
void spill_table(SheetGrid& ws, int start_row, int col, const TableRecord& table) {
    const CellStyle style = content_style();
    for (int i = 0; i < table.data.size(); ++i) {
        const int row = start_row + i;
        if (row > ws.max_rows()) {
            ws.note_cut(ws.max_rows(), col, style);
            return;
        }
        const QStringList& cells = table.data.at(i);
        for (int j = 0; j < cells.size(); ++j) {
            GridCell* c = ws.cell(row, col + j);
            if (!c) {
                ws.note_cut(row, ws.max_columns(), style);
                break;
            }
            c->text = cells.at(j);
            c->style = style;
        }
    }
}

} // namespace

void create_summary_sheet(WorkbookModel& wb, const QList<ExtractResult>& results,
                          PictureStore& pictures) {
    SheetGrid& ws = wb.create_sheet(QStringLiteral("提取结果汇总"), 0);
    if (results.isEmpty()) {
        return;
    }
    const SummaryIndex index(results);
    write_header(ws, QStringList{QStringLiteral("文件名")} + index.rule_names);

    CellStyle file_style;
    file_style.font = FontRole::Default;
    file_style.alignment = Alignment::FileName;
    file_style.border = true;

    int row = 2;
    for (int d = 0; d < index.file_names.size(); ++d, ++row) {
        if (row > ws.max_rows()) {
            // Documents that no longer fit: say so in the last row's file-name cell.
            ws.note_cut(ws.max_rows(), 1, file_style);
            break;
        }
        if (GridCell* c = ws.cell(row, 1)) {
            c->text = index.file_names.at(d);
            c->style = file_style;
            link_file_name(ws, row, index.paths.at(d));
        }
        for (int k = 0; k < index.rule_names.size(); ++k) {
            const int col = k + 2;
            const int i = index.first(d, k);
            const ExtractContent* content = i < 0 ? nullptr : &results.at(i).content;
            if (content && !is_empty_content(*content)) {
                if (const TableRecord* table = as_table(*content)) {
                    if (!table->data.isEmpty()) {
                        spill_table(ws, row, col, *table);
                        row += static_cast<int>(table->data.size());
                    }
                    continue;
                }
                if (const ImageRecord* image = as_image(*content)) {
                    write_image_to_cell(ws, row, col, *image, pictures);
                    continue;
                }
            }
            if (GridCell* c = ws.cell(row, col)) {
                c->text = content ? display_text(*content) : QString();
                c->style = content_style();
            }
        }
    }

    ws.set_column_width(1, 40);
    for (int k = 0; k < index.rule_names.size(); ++k) {
        ws.set_column_width(k + 2, 20);
    }
    ws.freeze_panes(2, 1);
    fit_rows_and_columns(ws);
}

} // namespace velmora::xlsx
