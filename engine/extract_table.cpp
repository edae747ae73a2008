// Extraction by position: one cell, one row, one table, several tables merged, and the
// paragraph or cell a template placeholder stood at. Rows keep the reader's listing, so a
// merged cell gives its text at every position it covers.

#include <algorithm>
#include <optional>
#include <string_view>

#include "docx_reader.h"
#include "extraction.h"
#include "placeholders.h"
#include "text_util.h"

namespace velmora {
namespace {

using Text = std::u16string_view;

QString trimmed_text(const docx::Cell& cell) {
    return text::to_qstring(text::trim(cell.text));
}

QStringList row_content(const docx::Table& table, std::size_t row) {
    QStringList out;
    out.reserve(static_cast<int>(table.rows[row].size()));
    for (const std::uint32_t id : table.rows[row]) {
        out << trimmed_text(table.cells[id]);
    }
    return out;
}

// Cuts rows that hold `cells` cells, more than `bound`, to bound - 1 cells and the marker in the
// place of the first cell left out: the marker stands where the cut is, after the last value
// kept whole, and no row after it.
void cut_to(QList<QStringList>& rows, int cells, int bound) {
    int drop = cells - bound + 1;
    while (!rows.isEmpty()) {
        QStringList& last = rows.last();
        const int k = std::min(drop, static_cast<int>(last.size()));
        last.erase(last.end() - k, last.end());
        drop -= k;
        if (drop == 0) {
            last << text::cut_marker();
            return;
        }
        rows.removeLast();
    }
}

} // namespace

namespace extraction {

const docx::Table* get_table(const WordDocument& doc, int table_index) {
    const std::vector<docx::Table>& tables = doc.content().tables;
    if (table_index < 1 || static_cast<std::size_t>(table_index) > tables.size()) {
        return nullptr;
    }
    return &tables[static_cast<std::size_t>(table_index - 1)];
}

QString _extract_cell(const WordDocument& doc, int table_index, int row, std::optional<int> col) {
    const docx::Table* table = get_table(doc, table_index);
    if (!table || !col || row < 1 || static_cast<std::size_t>(row) > table->rows.size()) {
        return {};
    }
    const std::vector<std::uint32_t>& listed = table->rows[static_cast<std::size_t>(row - 1)];
    if (*col < 1 || static_cast<std::size_t>(*col) > listed.size()) {
        return {};
    }
    return trimmed_text(table->cells[listed[static_cast<std::size_t>(*col - 1)]]);
}

QStringList _extract_row(const WordDocument& doc, int table_index, int row) {
    const docx::Table* table = get_table(doc, table_index);
    if (!table || row < 1 || static_cast<std::size_t>(row) > table->rows.size()) {
        return {};
    }
    return row_content(*table, static_cast<std::size_t>(row - 1));
}

QList<QStringList> _extract_table(const WordDocument& doc, int table_index) {
    QList<QStringList> rows;
    const docx::Table* found = get_table(doc, table_index);
    if (!found) {
        return rows;
    }
    rows.reserve(static_cast<int>(found->rows.size()));
    for (std::size_t r = 0; r < found->rows.size(); ++r) {
        rows << row_content(*found, r);
    }
    return rows;
}

QList<QStringList> _extract_merged_tables(const WordDocument& doc, const QList<int>& table_indices) {
    QList<QStringList> merged;
    int cells = 0;
    // Adds a row; false once the record holds more than the bound, which the caller then cuts.
    const auto add = [&](QStringList row) {
        cells += row.size();
        merged << std::move(row);
        return cells <= kMaxMergedCells;
    };
    int pad_width = 0; // cells of the first row of the first table that contributes rows
    for (const int n : table_indices) {
        QList<QStringList> rows = _extract_table(doc, n);
        if (rows.isEmpty()) {
            continue; // a missing or empty table leaves no trace, not even a separator
        }
        if (pad_width == 0) {
            pad_width = rows.first().size();
        }
        if (!merged.isEmpty()) {
            QStringList separator{QStringLiteral("---表格%1---").arg(n)};
            for (int i = 1; i < pad_width; ++i) {
                separator << QString();
            }
            if (!add(std::move(separator))) {
                cut_to(merged, cells, kMaxMergedCells);
                return merged;
            }
        }
        for (QStringList& row : rows) {
            if (!add(std::move(row))) {
                cut_to(merged, cells, kMaxMergedCells);
                return merged;
            }
        }
    }
    return merged;
}

QString _extract_placeholder(const WordDocument& doc, const ExtractRule& rule) {
    if (names_paragraph(rule.keyword)) {
        const std::vector<docx::Paragraph>& paragraphs = doc.content().paragraphs;
        const std::optional<int> number = paragraph_number(rule.keyword);
        if (!number || static_cast<std::size_t>(*number) >= paragraphs.size()) {
            return {};
        }
        return text::to_qstring(text::trim(paragraphs[static_cast<std::size_t>(*number)].text));
    }
    return _extract_cell(doc, rule.table_index, rule.row, rule.column);
}

} // namespace extraction
} // namespace velmora
