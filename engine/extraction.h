#pragma once
// The operations the rules are made of, one family a file (extract_*.cpp); evaluate.cpp routes
// each rule to its operation. Numbers count from 1 for tables, rows and columns, from 0 for
// pictures. Every operation gives the empty value when the document has nothing there.

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "word_document.h"
#include "extract_types.h"

namespace velmora::docx {
struct Cell;
struct Table;
} // namespace velmora::docx

namespace velmora::extraction {

// Keywords (extract_keyword.cpp), in the body unless `where` names other places: the text after
// a keyword, between two keywords (after the first alone when the second is empty), and under
// the paragraph that holds a keyword.
QString _extract_keyword_after(const WordDocument& doc, const QString& keyword, SearchIn where = SearchIn::BODY);
QString _extract_keyword_between(const WordDocument& doc, const QString& start_kw, const QString& end_kw,
                        SearchIn where = SearchIn::BODY);
QString _extract_paragraph_containing(const WordDocument& doc, const QString& keyword,
                             SearchIn where = SearchIn::BODY);

// Positions (extract_table.cpp). An absent column points nowhere, like a number out of range.
// The body table numbered `table_index`, or nullptr.
const docx::Table* get_table(const WordDocument& doc, int table_index);
QString _extract_cell(const WordDocument& doc, int table_index, int row, std::optional<int> col);
QStringList _extract_row(const WordDocument& doc, int table_index, int row);
QList<QStringList> _extract_table(const WordDocument& doc, int table_index);
// Tables may repeat in the list; the record holds at most kMaxMergedCells cells (separator rows
// included). A record cut there holds text::cut_marker() as a cell of its own, in the place of
// the first cell it leaves out.
QList<QStringList> _extract_merged_tables(const WordDocument& doc, const QList<int>& table_indices);
// Some 10,000 rows of a ten-column table: far beyond a form's tables, and a bound on what a
// list that repeats one table a hundred thousand times costs each document.
inline constexpr int kMaxMergedCells = 100000;
// The paragraph or cell a template placeholder stood at.
QString _extract_placeholder(const WordDocument& doc, const ExtractRule& rule);

// Pictures (extract_image.cpp): by the rule's cell when it names one, else by its ordinal.
std::optional<ImageRecord> _extract_image(const WordDocument& doc, const ExtractRule& rule);
std::optional<ImageRecord> _extract_image_by_position(const WordDocument& doc, int table_index, int row, int col);
// Whether a cell holds a drawing (a picture, a chart, a shape).
bool _cell_has_image(const docx::Cell& cell);
// The first picture of the cell's drawings, or nothing.
std::optional<ImageRecord> _get_cell_image_data(const docx::Cell& cell, const WordDocument& doc);
// The pictures numbered by ordinal, in relationship order, bytes included.
QList<ImageRecord> get_all_images(const WordDocument& doc);

// Form fields (extract_form.cpp): the first content control whose tag or title is `name`, else
// the first legacy form field of that name; its shown text trimmed, "☑" or "☐" for a checkbox.
QString _extract_content_control(const WordDocument& doc, const QString& name, SearchIn where = SearchIn::BODY);

} // namespace velmora::extraction
