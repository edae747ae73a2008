// Keyword extraction: the text after a keyword, between two keywords and under a heading, over
// the paragraph pass and the table pass, with what each pass hands on and drops.

#include "engine_test_util.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;

namespace {

// Holds a builder, not a loaded document; each loop loads its own, so cases share no document.
// Keyword and expected text are UTF-8.
struct KeywordCase {
    const char* name;
    DocxBuilder doc;
    std::string keyword;
    std::string keyword2; // end keyword, for the text between two keywords
    std::string expected;
};

DocxBuilder paras(const std::vector<std::string>& texts) {
    return DocxBuilder().paragraphs(texts);
}

// A cell listed twice in its row (a horizontal merge), then a value cell.
std::string spanned_label_table(const std::string& label, const std::string& value) {
    // The grid has three columns: the label takes two of them and the value the third.
    return tbl(3, tr(tc(label, kSpan2) + tc(value)));
}

// Paragraphs are searched first, tables only if they gave nothing. Text after the keyword is
// returned without its leading separators; if none follows, the search is armed and takes the next
// non-blank paragraph or cell. The armed state doesn't pass from paragraphs to tables, nor from
// one table to the next, but it does pass from row to row.
TEST(KeywordAfter, Cases) {
    // In flag_reset_per_table the first table ends armed, with only blank cells after the keyword.
    // XYZ opens the second table and is not taken, because the flag starts anew there; the keyword
    // is then found again and gives DEF. In the merge cases a second visit to the label cell could
    // be mistaken for its value.
    const KeywordCase cases[] = {
        {"same_paragraph", paras({"工程名称：ABC"}), "工程名称", "", "ABC"},
        {"keyword_with_its_colon", paras({"工程名称：ABC"}), "工程名称：", "", "ABC"},
        {"keyword_mid_paragraph", paras({"甲方 工程名称 ：ABC 乙方"}), "工程名称", "", "ABC 乙方"},
        {"ideographic_space_is_no_separator", paras({"工程名称：，\u3000ABC"}), "工程名称", "",
         "\u3000ABC"},
        {"next_non_empty_paragraph_whole", paras({"工程名称：", "", " \t\u3000", "：ABC "}),
         "工程名称", "", "：ABC"},
        {"first_occurrence_only", paras({"名称：A 名称：B"}), "名称", "", "A 名称：B"},
        {"case_sensitive", paras({"Name: a", "name: b"}), "name", "", "b"},
        {"supplementary_plane_value", paras({"名称：\U00020000X"}), "名称", "", "\U00020000X"},
        {"empty_keyword", paras({"工程名称：ABC"}), "", "", ""},
        {"not_found", paras({"工程名称：ABC"}), "建设单位", "", ""},
        {"paragraph_flag_not_handed_to_tables", paras({"工程名称："}).table({{"其他", "XYZ"}}),
         "工程名称", "", ""},
        {"armed_at_last_paragraph_found_again_in_table",
         paras({"工程名称："}).table({{"工程名称", "ABC"}}), "工程名称", "", "ABC"},
        {"armed_without_tables", paras({"工程名称："}), "工程名称", "", ""},
        {"label_cell_then_value_cell", DocxBuilder().table({{"工程名称", "ABC"}}), "工程名称", "",
         "ABC"},
        {"flag_carried_to_next_row", DocxBuilder().table({{"x", "工程名称"}, {"ABC", "y"}}),
         "工程名称", "", "ABC"},
        {"flag_reset_per_table",
         DocxBuilder().table({{"a", "工程名称"}, {"", " "}}).table({{"XYZ"}, {"工程名称：DEF"}}),
         "工程名称", "", "DEF"},
        {"paragraph_pass_wins", paras({"工程名称：P"}).table({{"工程名称", "T"}}), "工程名称", "",
         "P"},
        {"merged_cell_visited_once", DocxBuilder().xml(spanned_label_table("工程名称：", "ABC")),
         "工程名称", "", "ABC"},
        {"vertical_merge_visited_once",
         DocxBuilder().xml(
             tbl(2, tr(tc("工程名称", kMergeStart) + tc("")) + tr(tc("", kMergeOn) + tc("ABC")))),
         "工程名称", "", "ABC"},
    };
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WordDocument doc = load(c.doc);
        // An EXPECT, so one failing case doesn't hide the others. Comparing as UTF-8 would also
        // expose a character outside the Basic Multilingual Plane that was cut between its two
        // UTF-16 units.
        EXPECT_EQ(extraction::_extract_keyword_after(doc, q(c.keyword)).toStdString(), c.expected);
    }
}

// Once the start keyword is found, text left in its own unit is final, and the end keyword is no
// longer looked for. Otherwise the following non-blank units are gathered until the end keyword
// appears and are joined with one space. When it never appears, only parts gathered in the last
// pass stand: paragraph parts are lost if the document has tables, and a table's parts are lost if
// another table follows.
TEST(KeywordBetween, Cases) {
    // The text before the end keyword is added as a part even when empty: X, Y and "" join to "X Y
    // " with a trailing space. With Z before the end keyword the result is "X Y Z". When both
    // keywords share one paragraph the text between them keeps its colon, giving "：X".
    const KeywordCase cases[] = {
        {"both_in_one_paragraph_keeps_separators", paras({"项目名称：X 项目描述：Y"}), "项目名称",
         "项目描述", "：X"},
        {"end_right_after_start_is_final", paras({"项目名称项目描述", "项目名称：Z"}), "项目名称",
         "项目描述", ""},
        {"end_before_start_in_one_unit_unseen", paras({"项目描述 见下 项目名称：X"}), "项目名称",
         "项目描述", "X"},
        {"value_in_start_paragraph_is_final", paras({"项目名称：X", "Y", "项目描述"}), "项目名称",
         "项目描述", "X"},
        {"collected_up_to_end", paras({"项目名称：", "X", "", "Y", "Z项目描述"}), "项目名称",
         "项目描述", "X Y Z"},
        {"empty_before_end_leaves_trailing_space", paras({"项目名称：", "X", "Y", "项目描述：W"}),
         "项目名称", "项目描述", "X Y "},
        {"nothing_collected", paras({"项目名称：", "项目描述"}), "项目名称", "项目描述", ""},
        {"start_keyword_again_is_collected", paras({"项目名称：", "项目名称 二", "项目描述"}),
         "项目名称", "项目描述", "项目名称 二 "},
        {"end_never_found_without_tables", paras({"项目名称：", " X ", "", "Y"}), "项目名称",
         "项目描述", "X Y"},
        {"paragraph_parts_dropped_when_tables_exist",
         paras({"项目名称：", "X", "Y"}).table({{"a", "b"}}), "项目名称", "项目描述", ""},
        {"label_column_table", DocxBuilder().table({{"项目名称", "X"}, {"项目描述", "Y"}}),
         "项目名称", "项目描述", "X "},
        {"table_parts_dropped_at_next_table",
         DocxBuilder().table({{"项目名称", "X"}}).table({{"其他", "Y"}}), "项目名称", "项目描述",
         ""},
        {"last_table_parts_stand",
         DocxBuilder().table({{"a", "b"}}).table({{"项目名称", "X"}, {"Y", ""}}), "项目名称",
         "项目描述", "X Y"},
        {"empty_end_keyword_is_keyword_after", paras({"项目名称：", "", "X"}), "项目名称", "", "X"},
        {"empty_start_keyword", paras({"项目名称：X项目描述"}), "", "项目描述", ""},
        {"merged_start_cell_visited_once",
         DocxBuilder().xml(tbl(3, tr(tc("项目名称", kSpan2) + tc("X")) + tr(tc("项目描述")))),
         "项目名称", "项目描述", "X "},
    };
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WordDocument doc = load(c.doc);
        EXPECT_EQ(extraction::_extract_keyword_between(doc, q(c.keyword), q(c.keyword2)).toStdString(),
                  c.expected);
    }
}

// A text of `n` code points, the first of them outside the Basic Multilingual Plane (two
// UTF-16 units), ending with the fullwidth colon.
std::string heading_of_code_points(int n) {
    // One character, n - 2 fillers and the colon make n code points, for n of 2 or more. At n = 19
    // there are 17 fillers and 20 UTF-16 units, so code counting units instead of code points
    // would take the heading for a text of 20.
    std::string s = "\U00020000";
    for (int i = 2; i < n; ++i) {
        s += "字";
    }
    return s + "：";
}

// Collection starts with the rest of the keyword's own paragraph and goes on until a blank
// paragraph or a heading. A heading is shorter than 20 code points and has a numbering prefix, an
// opening fullwidth parenthesis or a closing fullwidth colon. The collected parts are joined with
// nothing between them.
TEST(ParagraphContaining, Cases) {
    // Two prefix characters and 18 fillers make 20 code points, exactly the length at which a
    // numbered line stops being a heading.
    std::string twenty_with_prefix = "二、";
    for (int i = 0; i < 18; ++i) {
        twenty_with_prefix += "项";
    }
    // In own_remainder_untrimmed the first part loses its colon but keeps its spaces, while the
    // later paragraph is trimmed, so the blank before Y comes from the first part. 1.5米 looks like
    // a numbered heading and stops the collection; 10.5米 does not. Tables are searched only if no
    // paragraph has the keyword, and then just the rest of that cell counts, not the next cell.
    const KeywordCase cases[] = {
        {"parts_joined_with_nothing", paras({"验收结论", "X", "Y", "", "Z"}), "验收结论", "", "XY"},
        {"own_remainder_first", paras({"验收结论：X", "Y"}), "验收结论", "", "XY"},
        {"own_remainder_untrimmed", paras({"验收结论：\u3000X ", " Y "}), "验收结论", "",
         "\u3000X Y"},
        {"numbered_heading_stops", paras({"验收结论", "X", "二、整改意见", "Y"}), "验收结论", "",
         "X"},
        {"long_line_with_prefix_collected", paras({"验收结论", twenty_with_prefix, ""}), "验收结论",
         "", twenty_with_prefix},
        {"parenthesis_heading_stops", paras({"验收结论", "X", "（附件）"}), "验收结论", "", "X"},
        {"fullwidth_colon_heading_stops", paras({"验收结论", "X", "整改意见：", "Y"}), "验收结论",
         "", "X"},
        {"ascii_colon_no_heading", paras({"验收结论", "X", "整改意见:"}), "验收结论", "",
         "X整改意见:"},
        {"decimal_1_5_stops", paras({"验收结论", "X", "1.5米"}), "验收结论", "", "X"},
        {"decimal_10_5_collected", paras({"验收结论", "X", "10.5米"}), "验收结论", "", "X10.5米"},
        {"19_code_points_is_heading", paras({"验收结论", "X", heading_of_code_points(19)}),
         "验收结论", "", "X"},
        {"20_code_points_is_text", paras({"验收结论", "X", heading_of_code_points(20)}), "验收结论",
         "", "X" + heading_of_code_points(20)},
        {"keyword_last_no_table_search", paras({"验收结论"}).table({{"验收结论：合格"}}),
         "验收结论", "", ""},
        {"only_in_cell", DocxBuilder().table({{"验收结论：合格", "其他"}, {"更多"}}), "验收结论",
         "", "合格"},
        {"cell_line_feed_stays", DocxBuilder().table({{"验收结论：\n合格"}}), "验收结论", "",
         "\n合格"},
        {"cell_ending_with_keyword", DocxBuilder().table({{"验收结论", "合格"}}), "验收结论", "",
         ""},
        {"empty_keyword", paras({"验收结论", "X"}), "", "", ""},
        {"nowhere", paras({"X"}).table({{"Y"}}), "验收结论", "", ""},
    };
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WordDocument doc = load(c.doc);
        EXPECT_EQ(extraction::_extract_paragraph_containing(doc, q(c.keyword)).toStdString(), c.expected);
    }
}

TEST(Keyword, EmptyDocumentYieldsEmptyText) {
    const WordDocument doc = empty_document();
    // The keyword is not empty, so the empty results come from the document and not from the
    // empty-keyword case.
    const QString kw = QStringLiteral("工程名称");
    EXPECT_TRUE(extraction::_extract_keyword_after(doc, kw).isEmpty());
    EXPECT_TRUE(extraction::_extract_keyword_between(doc, kw, QStringLiteral("项目描述")).isEmpty());
    EXPECT_TRUE(extraction::_extract_paragraph_containing(doc, kw).isEmpty());
}

} // namespace
