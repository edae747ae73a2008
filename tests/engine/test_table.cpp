// Extraction by position: cells, rows, tables, merged tables with their separator rows, and
// the paragraph or cell of a template placeholder.

#include <QVector>

#include "engine_test_util.h"
#include "fixture_documents.h"
#include "text_util.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Converts to standard types so that a failed comparison prints readable text. Row lengths are
// kept, and a row without cells stays as an empty vector, which the merged-table tests depend on.
Rows to_rows(const QList<QStringList>& list) {
    Rows out;
    for (const QStringList& row : list) {
        std::vector<std::string> r;
        for (const QString& s : row) {
            r.push_back(s.toStdString());
        }
        out.push_back(r);
    }
    return out;
}

std::vector<std::string> to_row(const QStringList& row) {
    // The list passed on has exactly one row, so front() is valid even when that row is empty.
    return to_rows({row}).front();
}

// Table, row and column count from 1. A column without a value stands for a rule that names none,
// which is a different case from column 0.
struct CellCase {
    const char* name;
    int table;
    int row;
    std::optional<int> column;
    std::string expected;
};

TEST(ExtractCell, Cases) {
    const WordDocument doc = positions_document();
    // Row 2 of table 1 lists its wide cell twice, so columns 1 and 2 both give 宽. Row 3 has a
    // single cell, so column 2 is a miss there although the grid is three wide. Every position
    // outside the tables gives an empty text, including 0 and negative numbers, which must not
    // wrap round to the end of a list.
    const CellCase cases[] = {
        {"trimmed_with_engine_white_space", 1, 1, 1, "甲 乙"},
        {"spanned_cell_at_each_position", 1, 2, 2, "宽"},
        {"last_column_of_table", 3, 2, 5, "10"},
        {"row_zero", 1, 0, 1, ""},
        {"column_zero", 1, 1, 0, ""},
        {"column_absent", 1, 1, std::nullopt, ""},
        {"column_beyond_own_row_though_grid_is_wider", 1, 3, 2, ""},
        {"row_beyond_table", 1, 4, 1, ""},
        {"table_zero", 0, 1, 1, ""},
        {"table_beyond_count", 4, 1, 1, ""},
        {"negative_numbers", -1, -1, -1, ""},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extraction::_extract_cell(doc, c.table, c.row, c.column).toStdString(), c.expected);
    }
}

TEST(ExtractCell, LineBreakInsideCellStays) {
    // Only the white space at the two ends is trimmed. The break between the lines belongs to the
    // value.
    const WordDocument doc = load(DocxBuilder().table({{"  第一行\n第二行 "}}));
    EXPECT_EQ(extraction::_extract_cell(doc, 1, 1, 1).toStdString(), "第一行\n第二行");
}

TEST(ExtractRowAndTable, Cases) {
    const WordDocument doc = positions_document();
    EXPECT_EQ(to_row(extraction::_extract_row(doc, 1, 2)), (std::vector<std::string>{"宽", "宽", "d"}))
        << "a merged cell gives its text once per listing";
    EXPECT_EQ(to_row(extraction::_extract_row(doc, 1, 1)),
              (std::vector<std::string>{"甲 乙", "b", "c"}));
    // Row 0, a row past the third and a table past the last give an empty list, as _extract_cell
    // gives an empty text.
    EXPECT_TRUE(extraction::_extract_row(doc, 1, 0).isEmpty());
    EXPECT_TRUE(extraction::_extract_row(doc, 1, 4).isEmpty());
    EXPECT_TRUE(extraction::_extract_row(doc, 4, 1).isEmpty());
    EXPECT_EQ(to_rows(extraction::_extract_table(doc, 1)),
              (Rows{{"甲 乙", "b", "c"}, {"宽", "宽", "d"}, {"短"}}))
        << "rows keep their own lengths";
    EXPECT_TRUE(extraction::_extract_table(doc, 0).isEmpty());
    EXPECT_TRUE(extraction::_extract_table(doc, 4).isEmpty());
    EXPECT_TRUE(extraction::_extract_table(empty_document(), 1).isEmpty());
    EXPECT_TRUE(extraction::_extract_row(empty_document(), 1, 1).isEmpty());
}

// The indices count from 1 and are taken in the order given. They may repeat a table or name one
// that does not exist.
struct MergeCase {
    const char* name;
    QList<int> indices;
    Rows expected;
};

TEST(ExtractMergedTables, Cases) {
    // Table 1's first row lists 3 cells, table 2 lists 2 per row, table 3 lists 5 per row.
    const WordDocument doc = load(DocxBuilder()
                                  .table({{"a", "b", "c"}, {"d"}})
                                  .table({{"e", "f"}})
                                  .table({{"1", "2", "3", "4", "5"}}));
    // A separator is as wide as the first row of the first table that contributes. For {1, 3} that
    // row has 3 cells, so the label is followed by 2 empty ones; for {3, 2} it has 5, so by 4. The
    // label gives the table's number in the document and not its place in the list: {2, 5, 3}
    // skips the absent table 5 and still writes ---表格3---.
    const MergeCase cases[] = {
        {"first_and_third",
         {1, 3},
         {{"a", "b", "c"}, {"d"}, {"---表格3---", "", ""}, {"1", "2", "3", "4", "5"}}},
        {"separator_longer_than_rows_after",
         {3, 2},
         {{"1", "2", "3", "4", "5"}, {"---表格2---", "", "", "", ""}, {"e", "f"}}},
        {"missing_first_leaves_no_separator", {4, 2}, {{"e", "f"}}},
        {"missing_middle_leaves_no_trace",
         {2, 5, 3},
         {{"e", "f"}, {"---表格3---", ""}, {"1", "2", "3", "4", "5"}}},
        {"repeated_table_twice", {2, 2}, {{"e", "f"}, {"---表格2---", ""}, {"e", "f"}}},
        {"only_missing_tables", {0, 4, -1}, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_rows(extraction::_extract_merged_tables(doc, c.indices)), c.expected);
    }
}

TEST(ExtractMergedTables, RepeatedTablesStopAtTheBoundWithTheCutMarked) {
    // The counts in the cases below belong to a bound of 100,000 cells. 6667 and 6668 are written
    // out, and bound - 4 holds because 100,000 leaves a remainder of 1 when divided by 9. Another
    // bound needs these cases worked out again.
    const int bound = extraction::kMaxMergedCells;
    const std::string cut = text::cut_marker().toStdString();
    using Row = std::vector<std::string>;
    // The whole record is too long to compare, so a case states its number of cells and its last
    // two rows.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> table;
        int copies;
        int cells;     // in the record
        Row last;      // its last row
        Row before;    // the row before that
    };
    const Case cases[] = {
        // Each copy after the first takes its separator and rows. 11,111 copies of a 3 × 2
        // table take 6 + 9 × 11,110 = 99,996 cells, the next separator 3 more: the row after
        // it is cut where it starts.
        {"cut_at_a_row_start", {{"a", "b", "c"}, {"d", "e", "f"}}, bound / 9 + 2, bound,
         {cut}, {"---表格1---", "", ""}},
        {"fits_whole", {{"a", "b", "c"}, {"d", "e", "f"}}, bound / 9, bound - 4,
         {"d", "e", "f"}, {"a", "b", "c"}},
        // 6,667 copies of a 5 × 2 table fill the bound exactly: no cut, no marker.
        {"fills_the_bound", {{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "10"}}, 6667,
         bound, {"6", "7", "8", "9", "10"}, {"1", "2", "3", "4", "5"}},
        // One copy more: its separator does not fit, so the last kept value gives way to the
        // marker, and no empty row follows.
        {"cut_after_a_full_record", {{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "10"}},
         6668, bound, {"6", "7", "8", "9", cut}, {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WordDocument doc = load(DocxBuilder().table(c.table));
        // The list names table 1 c.copies times, so a tiny document is enough to reach the bound.
        const QList<QStringList> merged =
            extraction::_extract_merged_tables(doc, QVector<int>(c.copies, 1).toList());
        int cells = 0;
        int markers = 0;
        for (const QStringList& row : merged) {
            cells += row.size();
            markers += row.count(text::cut_marker());
            // When the cut falls exactly between two rows, no row without cells may be left
            // behind.
            EXPECT_FALSE(row.isEmpty());
        }
        EXPECT_EQ(cells, c.cells);
        // The marker stands once in a cut record, as its last cell, and must be absent from one
        // that fits.
        EXPECT_EQ(markers, c.last.back() == cut ? 1 : 0);
        // The check of the row before the last needs at least two rows.
        ASSERT_GE(merged.size(), 2);
        EXPECT_EQ(to_row(merged.last()), c.last);
        EXPECT_EQ(to_row(merged.at(merged.size() - 2)), c.before);
    }
}

TEST(ExtractMergedTables, PadWidthFromFirstContributingRow) {
    // A first row of a single cell: every separator holds the label alone.
    const WordDocument single = load(DocxBuilder().table({{"s"}, {"t", "u"}}).table({{"v", "w"}}));
    // Naming table 2 twice shows that the width stays that of the first row of table 1, one cell,
    // although table 2 has rows of two.
    EXPECT_EQ(to_rows(extraction::_extract_merged_tables(single, {1, 2, 2})),
              (Rows{{"s"}, {"t", "u"}, {"---表格2---"}, {"v", "w"}, {"---表格2---"}, {"v", "w"}}));

    // A first row that lists no cells: the next contributing table's first row decides.
    const WordDocument empty_row = load(DocxBuilder()
                                        .xml(tbl(2, "<w:tr></w:tr>" + tr(tc("a") + tc("b"))))
                                        .table({{"c", "d", "e"}})
                                        .table({{"f"}}));
    // The row without cells is kept in the result. The width is 3, from the first row of table 2,
    // and not 2 from the second row of table 1. It has to be settled before the separator in front
    // of table 2 is written, because that separator already uses it.
    EXPECT_EQ(to_rows(extraction::_extract_merged_tables(empty_row, {1, 2, 3})),
              (Rows{{},
                    {"a", "b"},
                    {"---表格2---", "", ""},
                    {"c", "d", "e"},
                    {"---表格3---", "", ""},
                    {"f"}}));
}

// A whole rule is stored here because a placeholder is located in two ways: by a paragraph number
// inside the keyword, or by table, row and column with no keyword.
struct PlaceholderCase {
    const char* name;
    ExtractRule rule;
    std::string expected;
};

// The keyword alone carries the position. Table, row and column keep their defaults.
ExtractRule paragraph_placeholder(const char* keyword) {
    ExtractRule r;
    r.type = RuleType::PLACEHOLDER;
    r.keyword = QString::fromUtf8(keyword);
    return r;
}

// The keyword stays empty, which is how load_template leaves it for a placeholder in a table cell.
ExtractRule cell_placeholder(int table, int row, std::optional<int> column) {
    ExtractRule r;
    r.type = RuleType::PLACEHOLDER;
    r.table_index = table;
    r.row = row;
    r.column = column;
    return r;
}

TEST(ExtractPlaceholder, Cases) {
    // Five body paragraphs (one empty); the table's paragraphs do not count.
    const WordDocument doc = load(DocxBuilder()
                                  .paragraphs({" 工程名称：一号楼 ", "", "第三段", "第四段"})
                                  .table({{"表内", " 值 "}})
                                  .paragraph("第五段"));
    // Paragraph numbers count from 0 while tables, rows and columns count from 1. The body
    // paragraphs are 0 to 4: the empty one takes number 1, and 第五段 is number 4 because 表内 and 值
    // are inside the table. The digits are read after the marker, wherever it stands in the
    // keyword, and stop at the next underscore, so 段落_2_名称 means 2. A sign, other characters or a
    // number too large for an int give an empty text.
    const PlaceholderCase cases[] = {
        {"first_paragraph_trimmed", paragraph_placeholder("段落_0"), "工程名称：一号楼"},
        {"empty_paragraph_counts", paragraph_placeholder("段落_1"), ""},
        {"table_paragraphs_do_not_count", paragraph_placeholder("段落_4"), "第五段"},
        {"beyond_paragraph_count", paragraph_placeholder("段落_5"), ""},
        {"digits_up_to_next_underscore", paragraph_placeholder("段落_2_名称"), "第三段"},
        {"marker_inside_keyword", paragraph_placeholder("图片段落_3"), "第四段"},
        {"no_number", paragraph_placeholder("段落_"), ""},
        {"not_a_number", paragraph_placeholder("段落_x"), ""},
        {"signed_number", paragraph_placeholder("段落_+1"), ""},
        {"number_beyond_int", paragraph_placeholder("段落_99999999999999999999"), ""},
        {"cell_form", cell_placeholder(1, 1, 2), "值"},
        {"cell_form_missing_cell", cell_placeholder(1, 2, 1), ""},
        {"cell_form_without_column", cell_placeholder(1, 1, std::nullopt), ""},
    };
    for (const PlaceholderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extraction::_extract_placeholder(doc, c.rule).toStdString(), c.expected);
    }
    // Number 0 is valid in form but has no paragraph to point at here.
    EXPECT_TRUE(
        extraction::_extract_placeholder(empty_document(), paragraph_placeholder("段落_0")).isEmpty());
}

} // namespace
