// Body tables: how rows list their cells (spans, vertical merges, skipped grid columns), what a
// cell's text is, and which drawings a cell holds.

#include "docx_test_util.h"

using namespace velmora::docx;
using namespace velmora::docx::test;
using velmora::testkit::cell_xml;
using velmora::testkit::DocxBuilder;
using velmora::testkit::paragraph_xml;
using velmora::testkit::picture_run;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A cell with one paragraph. The second argument takes raw cell property elements, such as a
// gridSpan or a vMerge, and hands them on as they are; without it the cell is plain.
std::string tc(const std::string& text, const std::string& pr = {}) {
    return cell_xml(paragraph_xml(text), pr);
}
// Writes n grid columns without widths. This number is what the tests expect back as the table's
// column count, whatever the rows contain.
std::string grid(int n) {
    std::string g = "<w:tblGrid>";
    for (int i = 0; i < n; ++i) {
        g += "<w:gridCol/>";
    }
    return g + "</w:tblGrid>";
}
// The column count is given apart from the rows and nothing checks that they agree, which lets a
// case declare five columns and fill one.
std::string tbl(int columns, const std::string& rows) {
    return "<w:tbl>" + grid(columns) + rows + "</w:tbl>";
}

// One table with what the reader should make of it. The rows say what is listed at each position,
// and the physical count says how many cells are stored behind those listings. A cell that spans
// two columns beside a plain one gives three listings and two cells.
struct GridCase {
    const char* name;
    std::string table;
    int columns;
    Rows rows;
    // A vertical merge continuation that finds its start is not counted, but one without a start
    // is. The four-row merge case writes eight cell elements, two of them continuations, and so
    // expects 6.
    std::size_t physical_cells;
};

TEST(TableGrid, RowsListCellsAsTheGridCountsThem) {
    // The cases separate a position that repeats a cell from one that lists nothing. Spans and
    // merges repeat the starting cell, while gridBefore and gridAfter leave their columns out, so
    // such a row is shorter than the grid. Merges still go by grid column: in
    // grid_before_shifts_merge_columns the sole cell of row two sits in the second column and
    // therefore continues "m", not "x".
    const GridCase cases[] = {
        {"plain",
         tbl(2, "<w:tr>" + tc("a") + tc("b") + "</w:tr><w:tr>" + tc("c") + tc("d") + "</w:tr>"),
         2,
         {{"a", "b"}, {"c", "d"}},
         4},
        {"grid_span_listed_per_column",
         tbl(3, "<w:tr>" + tc("wide", "<w:gridSpan w:val=\"2\"/>") + tc("x") + "</w:tr>"),
         3,
         {{"wide", "wide", "x"}},
         2},
        {"vertical_merge_lists_the_starting_cell",
         tbl(2, "<w:tr>" + tc("top", "<w:vMerge w:val=\"restart\"/>") + tc("1") + "</w:tr><w:tr>" +
                    tc("", "<w:vMerge/>") + tc("2") + "</w:tr><w:tr>" +
                    tc("", "<w:vMerge w:val=\"continue\"/>") + tc("3") + "</w:tr><w:tr>" +
                    tc("new") + tc("4") + "</w:tr>"),
         2,
         {{"top", "1"}, {"top", "2"}, {"top", "3"}, {"new", "4"}},
         6},
        {"merge_of_span",
         tbl(3, "<w:tr>" + tc("m", "<w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/>") +
                    tc("a") + "</w:tr><w:tr>" + tc("", "<w:gridSpan w:val=\"2\"/><w:vMerge/>") +
                    tc("b") + "</w:tr>"),
         3,
         {{"m", "m", "a"}, {"m", "m", "b"}},
         3},
        {"continuation_without_start_is_its_own_cell",
         tbl(1, "<w:tr>" + tc("orphan", "<w:vMerge/>") + "</w:tr>"),
         1,
         {{"orphan"}},
         1},
        {"grid_before_and_after_list_nothing",
         tbl(3, "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/><w:gridAfter w:val=\"1\"/></w:trPr>" +
                    tc("mid") + "</w:tr><w:tr>" + tc("a") + tc("b") + tc("c") + "</w:tr>"),
         3,
         {{"mid"}, {"a", "b", "c"}},
         4},
        {"grid_before_shifts_merge_columns",
         tbl(2, "<w:tr>" + tc("x") + tc("m", "<w:vMerge w:val=\"restart\"/>") +
                    "</w:tr><w:tr>"
                    "<w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" +
                    tc("", "<w:vMerge/>") + "</w:tr>"),
         2,
         {{"x", "m"}, {"m"}},
         2},
        {"rows_and_cells_inside_content_controls",
         tbl(2, "<w:sdt><w:sdtContent><w:tr>" + tc("a") + "<w:sdt><w:sdtContent>" + tc("b") +
                    "</w:sdtContent></w:sdt></w:tr></w:sdtContent>"
                    "</w:sdt><w:customXml><w:tr>" +
                    tc("c") + tc("d") + "</w:tr></w:customXml>"),
         2,
         {{"a", "b"}, {"c", "d"}},
         4},
        {"column_count_is_the_grid_not_the_cells",
         tbl(5, "<w:tr>" + tc("a") + "</w:tr>"),
         5,
         {{"a"}},
         1},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = open_ok(DocxBuilder().xml(c.table));
        ASSERT_TRUE(doc);
        // Stops before the indexing below if the table was lost or split, for example when its
        // rows sit inside content controls.
        ASSERT_EQ(doc->tables.size(), 1u);
        EXPECT_EQ(doc->tables[0].column_count, c.columns);
        EXPECT_EQ(listed_texts(doc->tables[0]), c.rows);
        EXPECT_EQ(doc->tables[0].cells.size(), c.physical_cells);
    }
}

TEST(TableGrid, MergedListingsShareOneCell) {
    auto doc = open_ok(
        DocxBuilder().xml(tbl(2, "<w:tr>" + tc("m", "<w:gridSpan w:val=\"2\"/>") + "</w:tr>")));
    ASSERT_TRUE(doc);
    // Compares what the row lists at the two columns, where the cases above compare the texts. A
    // span must lead to one cell twice and not to two cells that happen to read alike.
    EXPECT_EQ(doc->tables[0].rows[0][0], doc->tables[0].rows[0][1]);
}

// Taken literally, the first span would make the row list two billion entries. The negative span
// checks the other end, where a count below one must not upset the row either.
TEST(TableGrid, HostileSpanIsBounded) {
    auto doc =
        open_ok(DocxBuilder().xml(tbl(1, "<w:tr>" + tc("a", "<w:gridSpan w:val=\"2000000000\"/>") +
                                             tc("b", "<w:gridSpan w:val=\"-5\"/>") + "</w:tr>")));
    ASSERT_TRUE(doc);
    // This is a ceiling and not the exact length, so the way the reader cuts the span down may
    // change without touching this test.
    EXPECT_LE(doc->tables[0].rows[0].size(), 5000u);
}

TEST(TableGrid, ARowKeepsEveryCellAWorksheetHolds) {
    // The sizes lie well below the limit of 16384 cells, exactly on it, and six past it.
    for (int cells : {5000, 16384, 16390}) {
        SCOPED_TRACE(cells);
        std::string row = "<w:tr>";
        for (int i = 0; i < cells; ++i) {
            // The text of a cell is its own index, so the last listed cell tells which ones were
            // kept.
            row += tc(std::to_string(i));
        }
        auto doc = open_ok(DocxBuilder().xml(tbl(cells, row + "</w:tr>")));
        ASSERT_TRUE(doc);
        const auto& listed = doc->tables[0].rows[0];
        // Up to the limit nothing may be lost, and 16390 cells must come back as 16384. The
        // assertion also rules out an empty row, for which size() - 1 below would wrap around.
        ASSERT_EQ(listed.size(), static_cast<std::size_t>(std::min(cells, 16384)));
        // For 16390 cells the last one must read "16383", which means that the surplus is dropped
        // from the end of the row.
        EXPECT_EQ(utf8(doc->tables[0].cell(0, listed.size() - 1).text),
                  std::to_string(listed.size() - 1));
    }
}

TEST(CellText, ParagraphsJoinedWithLineFeedNestedTablesLeftOut) {
    const std::string nested = tbl(1, "<w:tr>" + tc("inner") + "</w:tr>");
    auto doc = open_ok(DocxBuilder().xml(
        tbl(1, "<w:tr>" +
                   cell_xml(paragraph_xml("第一行") + nested + "<w:sdt><w:sdtContent>" +
                            paragraph_xml("第二行") + "</w:sdtContent></w:sdt><w:p/>") +
                   "</w:tr>")));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->tables.size(), 1u) << "a nested table is not a body table";
    // Three paragraphs are joined by two line feeds. The last paragraph is empty, so the text ends
    // in a line feed that must not be trimmed. The nested table leaves neither text nor an extra
    // break, and the content control around the second paragraph is passed through.
    EXPECT_EQ(utf8(doc->tables[0].cell(0, 0).text), "第一行\n第二行\n");
}

TEST(BodyTables, InDocumentOrderThroughContentControlsAmongTheParagraphs) {
    auto doc = open_ok(
        DocxBuilder()
            .xml(tbl(1, "<w:tr>" + tc("t1") + "</w:tr>"))
            .paragraph("p1")
            .xml("<w:sdt><w:sdtContent>" + paragraph_xml("p2") +
                 tbl(1, "<w:tr>" + tc("t2") + "</w:tr>") + "</w:sdtContent></w:sdt>")
            .paragraph("p3")
            .xml("<w:customXml>" + tbl(1, "<w:tr>" + tc("t3") + "</w:tr>") + "</w:customXml>"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->tables.size(), 3u);
    EXPECT_EQ(utf8(doc->tables[2].cell(0, 0).text), "t3");
    // A paragraph inside a cell is not a body paragraph and moves no table.
    EXPECT_EQ(doc->tables[0].paragraphs_before, 0u);
    // The paragraphs p1 and p2 come before t2. The second of them counts although it stands inside
    // the same content control as the table.
    EXPECT_EQ(doc->tables[1].paragraphs_before, 2u);
    // Adding p3 gives three. The paragraphs inside the cells of t1 and t2 would make it five if
    // they counted.
    EXPECT_EQ(doc->tables[2].paragraphs_before, 3u);
}

struct DrawingCase {
    const char* name;
    std::string cell_inner;
    // One entry per drawing, holding the relationship id of its picture, or "" for a drawing
    // without one. A list with one empty string and an empty list therefore mean different things.
    std::vector<std::string> drawings;
};

TEST(CellDrawings, EveryDrawingBelowTheRunsWithItsFirstBlip) {
    // The picture lies several levels below the drawing, after an empty group element, so a search
    // limited to direct children would miss it. The snippet declares the wpg prefix itself.
    const std::string group =
        "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wpg:wgp xmlns:wpg=\"http://"
        "schemas.microsoft.com/office/word/2010/wordprocessingGroup\"><wpg:grpSp/><pic:pic>"
        "<pic:blipFill><a:blip r:embed=\"rIdG\"/></pic:blipFill></pic:pic></wpg:wgp>"
        "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    // Old-style picture markup: the image hangs on a pict element and there is no drawing element,
    // so the case expects an empty list.
    const std::string vml =
        "<w:r><w:pict><v:shape><v:imagedata r:id=\"rIdV\"/></v:shape></w:pict></w:r>";
    const DrawingCase cases[] = {
        {"picture", "<w:p>" + picture_run("rId5") + "</w:p>", {"rId5"}},
        {"two_pictures_in_order",
         "<w:p>" + picture_run("rIdA") + "</w:p><w:p>" + picture_run("rIdB") + "</w:p>",
         {"rIdA", "rIdB"}},
        {"drawing_without_blip",
         "<w:p>" + velmora::testkit::drawing_run_without_blip() + "</w:p>",
         {""}},
        {"blip_without_embed", "<w:p><w:r><w:drawing><a:blip/></w:drawing></w:r></w:p>", {""}},
        {"picture_in_group", "<w:p>" + group + "</w:p>", {"rIdG"}},
        {"vml_only_is_no_drawing", "<w:p>" + vml + "</w:p>", {}},
        {"inside_hyperlink",
         "<w:p><w:hyperlink>" + picture_run("rIdH") + "</w:hyperlink></w:p>",
         {"rIdH"}},
        {"deleted_run_is_not_reached", "<w:p><w:del>" + picture_run("rIdD") + "</w:del></w:p>", {}},
    };
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc =
            open_ok(DocxBuilder().xml(tbl(1, "<w:tr>" + cell_xml(c.cell_inner) + "</w:tr>")));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->tables[0].cell(0, 0).drawings, c.drawings);
    }
}

} // namespace

// Repeats of a merged or spanning cell count their text against the budget; past it every
// repeat lists one marker cell, across tables, while a repeat of an empty cell costs nothing.
TEST(TableGrid, RepeatedTextPastTheBudgetListsTheMarker) {
    // The text "abcd" starts in row one and is repeated in rows two and three, at four characters
    // a time.
    const std::string merged =
        tbl(2, "<w:tr>" + tc("abcd", "<w:vMerge w:val=\"restart\"/>") + tc("1") + "</w:tr>" +
                   "<w:tr>" + tc("", "<w:vMerge/>") + tc("2") + "</w:tr>" + "<w:tr>" +
                   tc("", "<w:vMerge/>") + tc("3") + "</w:tr>");
    // Row one repeats "xy" twice across its span. Rows two and three share an empty merged cell
    // two columns wide, which gives repeats that have no text to count.
    const std::string spanned =
        tbl(3, "<w:tr>" + tc("xy", "<w:gridSpan w:val=\"3\"/>") + "</w:tr><w:tr>" +
                   tc("", "<w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/>") + tc("e") +
                   "</w:tr><w:tr>" + tc("", "<w:gridSpan w:val=\"2\"/><w:vMerge/>") + tc("f") +
                   "</w:tr>");
    Limits limits;
    limits.max_repeated_text = 5; // one repeat of "abcd", not two
    const OpenResult r = open_docx(DocxBuilder().xml(merged + spanned).build(), limits);
    ASSERT_TRUE(r) << r.error;
    const std::string cut = utf8(kRepeatCutMarker);
    // Pins the wording of the marker, since the checks below compare against the constant and
    // would follow a change to it.
    EXPECT_EQ(cut, QStringLiteral("…[已截断]").toStdString());
    // The first repeat brings the count to 4, within the budget of 5. The second would bring it to
    // 8, so it lists the marker. The neighbouring column is listed once per row and is not
    // affected.
    EXPECT_EQ(listed_texts(r.document->tables[0]),
              (Rows{{"abcd", "1"}, {"abcd", "2"}, {cut, "3"}}));
    // The budget is not renewed for the second table. The first listing of "xy" is no repeat and
    // stays whole, its two repeats are cut, and the empty cell is still listed as empty instead of
    // as the marker.
    EXPECT_EQ(listed_texts(r.document->tables[1]),
              (Rows{{"xy", cut, cut}, {"", "", "e"}, {"", "", "f"}}));
    // The default budget lets the same tables through whole.
    const OpenResult whole = open_docx(DocxBuilder().xml(merged + spanned).build());
    ASSERT_TRUE(whole);
    EXPECT_EQ(listed_texts(whole.document->tables[0])[2], (std::vector<std::string>{"abcd", "3"}));
}
