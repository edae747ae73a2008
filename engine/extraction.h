#pragma once
// The operations the rules are made of, one family a file (extract_*.cpp); evaluate.cpp routes
// each rule to its operation. Numbers count from 1 for tables, rows and columns, from 0 for
// pictures. Every operation gives the empty value when the document has nothing there.

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "document.h"
#include "extract_types.h"

namespace velmora::docx {
struct Cell;
struct Table;
} // namespace velmora::docx

namespace velmora::extraction {

// Keywords (extract_keyword.cpp), in the body unless `where` names other places: the text after
// a keyword, between two keywords (after the first alone when the second is empty), and under
// the paragraph that holds a keyword.
QString keyword_after(const Document& doc, const QString& keyword, SearchIn where = SearchIn::BODY);
QString keyword_between(const Document& doc, const QString& start_kw, const QString& end_kw,
                        SearchIn where = SearchIn::BODY);
QString paragraph_containing(const Document& doc, const QString& keyword,
                             SearchIn where = SearchIn::BODY);

// Positions (extract_table.cpp). An absent column points nowhere, like a number out of range.
// The body table numbered `table_index`, or nullptr.
const docx::Table* table_at(const Document& doc, int table_index);
QString cell_text(const Document& doc, int table_index, int row, std::optional<int> col);
QStringList row_cells(const Document& doc, int table_index, int row);
QList<QStringList> table_cells(const Document& doc, int table_index);
// Tables may repeat in the list; the record holds at most kMaxMergedCells cells (separator rows
// included), and one cut there ends its last cell with text::cut_marker().
QList<QStringList> merged_tables(const Document& doc, const QList<int>& table_indices);
// Some 10,000 rows of a ten-column table: far beyond a form's tables, and a bound on what a
// list that repeats one table a hundred thousand times costs each document.
inline constexpr int kMaxMergedCells = 100000;
// The paragraph or cell a template placeholder stood at.
QString placeholder_text(const Document& doc, const ExtractRule& rule);

// Pictures (extract_image.cpp): by the rule's cell when it names one, else by its ordinal.
std::optional<ImageRecord> rule_image(const Document& doc, const ExtractRule& rule);
std::optional<ImageRecord> image_at(const Document& doc, int table_index, int row, int col);
// Whether a cell holds a drawing (a picture, a chart, a shape).
bool cell_has_image(const docx::Cell& cell);
// The first picture of the cell's drawings, or nothing.
std::optional<ImageRecord> cell_image(const docx::Cell& cell, const Document& doc);
// The pictures numbered by ordinal, in relationship order, bytes included.
QList<ImageRecord> all_images(const Document& doc);

// Form fields (extract_form.cpp): the first content control whose tag or title is `name`, else
// the first legacy form field of that name; its shown text trimmed, "☑" or "☐" for a checkbox.
QString content_control(const Document& doc, const QString& name, SearchIn where = SearchIn::BODY);

} // namespace velmora::extraction
