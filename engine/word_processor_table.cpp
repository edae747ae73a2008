// Extraction by position: one cell, one row, one table, several tables merged, and the
// paragraph or cell a template placeholder stood at. Rows keep the reader's listing, so a
// merged cell gives its text at every position it covers.

#include <limits>
#include <optional>
#include <string_view>

#include "docx_reader.h"
#include "text_util.h"
#include "word_processor.h"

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

// "段落_" and the decimal digits after it, up to the next underscore or the end; nothing when
// the keyword holds anything else there or a number beyond int.
std::optional<int> paragraph_number(const QString& keyword) {
    static const QString marker = QStringLiteral("段落_");
    const int at = keyword.indexOf(marker);
    if (at < 0) {
        return std::nullopt;
    }
    const int begin = at + marker.size();
    int end = keyword.indexOf(QLatin1Char('_'), begin);
    if (end < 0) {
        end = keyword.size();
    }
    if (end == begin) {
        return std::nullopt;
    }
    long long n = 0;
    for (int i = begin; i < end; ++i) {
        const QChar c = keyword.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        n = n * 10 + (c.unicode() - u'0');
        if (n > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(n);
}

// The last cell of a cut record ends with the marker the workbook uses for its own cuts.
void mark_cut(QList<QStringList>& rows) {
    for (int r = rows.size() - 1; r >= 0; --r) {
        if (!rows[r].isEmpty()) {
            rows[r].last() += text::cut_marker();
            return;
        }
    }
    rows << QStringList{text::cut_marker()};
}

} // namespace

QString WordProcessor::_extract_cell(const WordDocument& doc, int table_index, int row,
                                     std::optional<int> col) const {
    const docx::Table* table = doc.get_table(table_index);
    if (!table || !col || row < 1 || static_cast<std::size_t>(row) > table->rows.size()) {
        return {};
    }
    const std::vector<std::uint32_t>& listed = table->rows[static_cast<std::size_t>(row - 1)];
    if (*col < 1 || static_cast<std::size_t>(*col) > listed.size()) {
        return {};
    }
    return trimmed_text(table->cells[listed[static_cast<std::size_t>(*col - 1)]]);
}

QStringList WordProcessor::_extract_row(const WordDocument& doc, int table_index, int row) const {
    const docx::Table* table = doc.get_table(table_index);
    if (!table || row < 1 || static_cast<std::size_t>(row) > table->rows.size()) {
        return {};
    }
    return row_content(*table, static_cast<std::size_t>(row - 1));
}

QList<QStringList> WordProcessor::_extract_table(const WordDocument& doc, int table_index) const {
    QList<QStringList> rows;
    const docx::Table* table = doc.get_table(table_index);
    if (!table) {
        return rows;
    }
    rows.reserve(static_cast<int>(table->rows.size()));
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
        rows << row_content(*table, r);
    }
    return rows;
}

QList<QStringList> WordProcessor::_extract_merged_tables(const WordDocument& doc,
                                                         const QList<int>& table_indices) const {
    QList<QStringList> merged;
    int cells = 0;
    // Adds a row as far as the bound allows; false once the record is full.
    const auto add = [&](QStringList row) {
        if (row.size() <= kMaxMergedCells - cells) {
            cells += row.size();
            merged << std::move(row);
            return true;
        }
        row.erase(row.begin() + (kMaxMergedCells - cells), row.end());
        merged << std::move(row);
        mark_cut(merged);
        return false;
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
                return merged;
            }
        }
        for (QStringList& row : rows) {
            if (!add(std::move(row))) {
                return merged;
            }
        }
    }
    return merged;
}

QString WordProcessor::_extract_placeholder(const WordDocument& doc,
                                            const ExtractRule& rule) const {
    if (rule.keyword.contains(QStringLiteral("段落_"))) {
        const std::optional<int> number = paragraph_number(rule.keyword);
        if (!number || *number >= doc.get_paragraph_count()) {
            return {};
        }
        return text::to_qstring(
            text::trim(doc.doc->paragraphs[static_cast<std::size_t>(*number)].text));
    }
    return _extract_cell(doc, rule.table_index, rule.row, rule.column);
}

} // namespace velmora
