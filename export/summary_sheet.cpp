// The summary sheet: one block of rows per document, one column per rule name, whole tables
// spilled into the cells below and to the right of their rule's cell.

#include <algorithm>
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

// The rows a whole table spills over in the summary; none for a content that is no table.
int spilled_rows(const ExtractContent& content) {
    return std::visit(
        Overloaded{[](std::monostate) { return 0; }, [](const QString&) { return 0; },
                   [](const QStringList&) { return 0; },
                   [](const TableRecord& table) { return static_cast<int>(table.data.size()); },
                   [](const ImageRecord&) { return 0; }},
        content);
}

// Documents in order of their first result, rule names in order of first appearance, the
// first result of each pair, and the rows each document's block takes: one pass over the
// results, one lookup per summary cell.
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
                native_paths << r.native_path;
                rows_needed += 1;
            }
            auto k = rules.find(r.rule_name);
            if (k == rules.end()) {
                k = rules.insert(r.rule_name, rule_names.size());
                rule_names << r.rule_name;
            }
            if (first_.try_emplace(pair_key(d.value(), k.value()), i).second) {
                // Each table moves the document's later rules, and the next document, down.
                rows_needed += spilled_rows(r.content);
            }
        }
    }

    // The first result of that document and rule, or -1.
    int first(int document, int rule) const {
        const auto it = first_.find(pair_key(document, rule));
        return it == first_.end() ? -1 : it->second;
    }

    QStringList file_names; // one per document, in order
    QStringList paths;      // likewise; empty for results that carry none
    QList<QByteArray> native_paths; // likewise
    QStringList rule_names;
    qint64 rows_needed = 1; // the header's, and every document's block

private:
    static std::uint64_t pair_key(int document, int rule) {
        return (static_cast<std::uint64_t>(document) << 32) | static_cast<std::uint32_t>(rule);
    }
    std::unordered_map<std::uint64_t, int> first_;
};

// Table row i, cell j goes to (start_row + i, col + j); rows stay as ragged as they are. What
// would fall past the sheet's last column or past `last_row` is left out, and the cells at the
// edge say so: past the last row, every column the rest of the table would have filled.
void spill_table(SheetGrid& ws, int start_row, int col, const TableRecord& table, int last_row) {
    const CellStyle style = content_style();
    for (int i = 0; i < table.data.size(); ++i) {
        const qint64 row = static_cast<qint64>(start_row) + i;
        if (row > last_row) {
            int widest = 0;
            for (int rest = i; rest < table.data.size(); ++rest) {
                widest = std::max(widest, static_cast<int>(table.data.at(rest).size()));
            }
            for (int j = 0; j < widest; ++j) {
                if (col + j > ws.max_columns()) {
                    ws.note_cut(last_row, ws.max_columns(), style);
                    break;
                }
                ws.note_cut(last_row, col + j, style);
            }
            return;
        }
        const QStringList& cells = table.data.at(i);
        for (int j = 0; j < cells.size(); ++j) {
            GridCell* c = ws.cell(static_cast<int>(row), col + j);
            if (!c) {
                ws.note_cut(static_cast<int>(row), ws.max_columns(), style);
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

    const QHash<QString, QString> labels = file_labels(results);
    // Results that do not fit leave the last row to say how many they are.
    const int last = last_result_row(ws, index.rows_needed);
    int unwritten = 0;
    const auto leave_out = [&](int result) {
        if (result >= 0) {
            wb.note_unwritten(result);
            ++unwritten;
        }
    };
    // Past the last row only counts: a table of a million rows moves it that far.
    qint64 row = 2;
    for (int d = 0; d < index.file_names.size(); ++d, ++row) {
        if (row > last) {
            for (int rest = d; rest < index.file_names.size(); ++rest) {
                for (int k = 0; k < index.rule_names.size(); ++k) {
                    leave_out(index.first(rest, k));
                }
            }
            break;
        }
        if (GridCell* c = ws.cell(static_cast<int>(row), 1)) {
            const QString& path = index.paths.at(d);
            c->text = path.isEmpty() ? index.file_names.at(d) : labels.value(path);
            c->style = file_style;
            link_file_name(ws, static_cast<int>(row), index.paths.at(d), index.native_paths.at(d));
        }
        for (int k = 0; k < index.rule_names.size(); ++k) {
            const int col = k + 2;
            const int i = index.first(d, k);
            const ExtractContent* content = i < 0 ? nullptr : &results.at(i).content;
            if (row > last) { // below a table that reached the last row
                leave_out(i);
                continue;
            }
            const int r = static_cast<int>(row);
            const auto write_text = [&](const QString& text) {
                if (GridCell* c = ws.cell(r, col)) {
                    c->text = text;
                    c->style = content_style();
                }
            };
            if (!content) {
                write_text(QString());
                continue;
            }
            std::visit(Overloaded{[&](std::monostate) { write_text(QString()); },
                                  [&](const QString& text) { write_text(text); },
                                  [&](const QStringList&) { write_text(display_text(*content)); },
                                  [&](const TableRecord& table) {
                                      if (!table.data.isEmpty()) {
                                          spill_table(ws, r, col, table, last);
                                          row += table.data.size();
                                      }
                                  },
                                  [&](const ImageRecord& image) {
                                      write_image_to_cell(ws, r, col, image, pictures);
                                  }},
                       *content);
        }
    }
    if (last < ws.max_rows()) {
        note_sheet_full(ws, unwritten, file_style);
    }

    ws.set_column_width(1, 40);
    for (int k = 0; k < index.rule_names.size(); ++k) {
        ws.set_column_width(k + 2, 20);
    }
    ws.freeze_panes(2, 1);
    fit_rows_and_columns(ws);
}

} // namespace velmora::xlsx
