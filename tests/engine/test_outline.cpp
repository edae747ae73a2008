// The document outline: every position it lists, turned into the rule for it, gives that
// position's content; merged cells are listed once with their span; pictures carry the
// ordinal and the cell the picture rule uses; form fields the name the form-field rule takes.

#include <QDir>
#include <QFileInfo>

#include "document_outline.h"
#include "document_set.h"
#include "engine_test_util.h"
#include "fixture_documents.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;

namespace {

// Builds a fresh rule and runs it through extract_by_rule, so a check names just the fields its
// rule type reads. Fields without a parameter here, such as keyword2 and search_in, keep
// ExtractRule's own defaults; a test that needs them fills in a rule by hand.
ExtractContent run_rule(const WordDocument& doc, RuleType type, int table = 1, int row = 1,
                        std::optional<int> column = std::nullopt,
                        std::optional<int> image_index = std::nullopt,
                        const QString& keyword = {}) {
    ExtractRule r;
    r.type = type;
    r.table_index = table;
    r.row = row;
    r.column = column;
    r.image_index = image_index;
    r.keyword = keyword;
    return extract_by_rule(doc, r);
}

// Asks for a picture by ordinal, counted from 0 as in OutlinePicture::index. Table and row are
// passed as 0 because positions count from 1, so the call names no real cell, which run_rule's
// defaults of 1 would do.
ExtractContent picture_by_ordinal(const WordDocument& doc, int ordinal) {
    return run_rule(doc, RuleType::IMAGE, 0, 0, std::nullopt, ordinal);
}

// Compares one table with the rules at three levels: each cell, each row, then the whole table.
// The texts are gathered once per covered column, because that is the shape the ROW and TABLE
// rules return: a cell "m" of span 2 followed by "a" must read m, m, a. A failed ASSERT leaves
// this function only, so the caller still goes on to the next table.
void expect_cells_agree(const WordDocument& doc, const OutlineTable& table) {
    QList<QStringList> rows;
    for (const OutlineRow& row : table.rows) {
        SCOPED_TRACE("row " + std::to_string(row.row));
        QStringList listed;
        for (const OutlineCell& cell : row.cells) {
            SCOPED_TRACE("column " + std::to_string(cell.column));
            // The list holds one entry per column covered so far, so its size gives the next free
            // column. After a cell at column 1 with span 2 the size is 2, and the next cell has to
            // start at 3.
            ASSERT_EQ(cell.column, listed.size() + 1) << "cells follow each other, none left out";
            // With a span of 0 the loop below would not run, and the cell would pass with nothing
            // compared.
            ASSERT_GE(cell.span, 1);
            for (int k = cell.column; k < cell.column + cell.span; ++k) {
                EXPECT_EQ(run_rule(doc, RuleType::CELL, table.index, row.row, k),
                          ExtractContent(cell.text))
                    << "a CELL rule at every covered column";
                listed << cell.text;
            }
            // The picture rule at the cell gives the picture the outline places there, or one
            // the cell shows when the outline places it at an earlier position.
            const ExtractContent at_cell =
                run_rule(doc, RuleType::IMAGE, table.index, row.row, cell.column);
            // The check runs one way: a picture the rule finds must be in the outline. The reverse
            // may fail rightly, since a cell can list a picture the rule does not give, as the
            // pictures fixture shows in row 2, column 3.
            if (!is_none(at_cell)) {
                // Needed before first() below, which must not be called on an empty list.
                ASSERT_FALSE(cell.pictures.isEmpty());
                EXPECT_EQ(at_cell, picture_by_ordinal(doc, cell.pictures.first()));
            }
        }
        EXPECT_EQ(run_rule(doc, RuleType::ROW, table.index, row.row), ExtractContent(listed));
        rows << listed;
    }
    EXPECT_EQ(run_rule(doc, RuleType::TABLE, table.index), ExtractContent(TableRecord{rows}));
    // Asks one row past the last listed row, where the rule answers with an empty text. Had the
    // outline dropped the final row, this would reach that row and return its first cell instead.
    EXPECT_EQ(run_rule(doc, RuleType::CELL, table.index, table.rows.size() + 1, 1),
              ExtractContent(QString()))
        << "no row is left out";
}

// Every position of the outline, as a rule, gives what the outline says it holds.
void expect_outline_agrees(const WordDocument& doc) {
    const DocumentOutline outline = document_outline(doc);
    EXPECT_EQ(outline.path, doc.path());
    // The loop below visits only what the outline lists, so a missing paragraph would go unnoticed
    // without this count. The counts of tables and pictures are checked first for the same reason.
    ASSERT_EQ(outline.paragraphs.size(), static_cast<int>(doc.content().paragraphs.size()));
    for (const OutlineParagraph& p : outline.paragraphs) {
        ExtractRule placeholder;
        placeholder.type = RuleType::PLACEHOLDER;
        // Placeholder keywords count paragraphs from 0 and the outline from 1, so the paragraph
        // with index 4 is asked for as 段落_3.
        placeholder.keyword = QStringLiteral("段落_%1").arg(p.index - 1);
        EXPECT_EQ(extract_by_rule(doc, placeholder), ExtractContent(p.text));
    }
    ASSERT_EQ(outline.tables.size(), static_cast<int>(doc.content().tables.size()));
    for (int t = 0; t < outline.tables.size(); ++t) {
        SCOPED_TRACE("table " + std::to_string(t + 1));
        EXPECT_EQ(outline.tables[t].index, t + 1);
        expect_cells_agree(doc, outline.tables[t]);
    }
    const QList<ImageRecord> images = extraction::get_all_images(doc);
    ASSERT_EQ(outline.pictures.size(), images.size());
    for (const OutlinePicture& p : outline.pictures) {
        SCOPED_TRACE("picture " + std::to_string(p.index));
        const ExtractContent by_ordinal = picture_by_ordinal(doc, p.index);
        // Has to be an ASSERT, since the next lines dereference the result of as_image.
        ASSERT_TRUE(as_image(by_ordinal));
        EXPECT_EQ(as_image(by_ordinal)->content_type, p.content_type);
        EXPECT_EQ(as_image(by_ordinal)->data.size(), p.bytes);
        // A picture without a numbered cell is checked by its ordinal alone. Where a cell is
        // given, the rule at that cell must return the very same picture as the rule by ordinal.
        if (p.cell) {
            EXPECT_EQ(run_rule(doc, RuleType::IMAGE, p.cell->table, p.cell->row, p.cell->column),
                      by_ordinal);
        }
    }
    // No count is compared here, because the outline leaves out controls whose name an earlier one
    // already takes. The test of controls checks the full list instead. The two 1s merely fill the
    // table and row parameters to reach the keyword.
    for (const OutlineControl& c : outline.controls) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(
            run_rule(doc, RuleType::CONTENT_CONTROL, 1, 1, std::nullopt, std::nullopt, c.name),
            ExtractContent(c.text));
    }
}

// A table's rows as "text@column" per cell, "xN" for a span, "^" for a merge from above.
std::vector<std::string> drawn(const OutlineTable& table) {
    std::vector<std::string> out;
    for (const OutlineRow& row : table.rows) {
        std::string line;
        for (const OutlineCell& c : row.cells) {
            // A cell "m" at column 1 with span 2 that continues a merge from above comes out as
            // m@1x2^. An empty cell still writes its "@" and column, so the test for an empty line
            // is true for the first cell only.
            line += (line.empty() ? "" : " ") + c.text.toStdString() + "@" +
                    std::to_string(c.column) + (c.span > 1 ? "x" + std::to_string(c.span) : "") +
                    (c.continues_above ? "^" : "");
        }
        out.push_back(line);
    }
    return out;
}

TEST(Outline, AgreesWithTheRulesOnTheFixtures) {
    const struct {
        const char* name;
        WordDocument doc;
    } fixtures[] = {
        {"positions", positions_document()},
        {"pictures", pictures_document()},
        {"merged_cells", merged_cells_document()},
        {"form", load(DocxBuilder().paragraph("工程名称：一号楼").table({{"施工单位", "甲公司"}}))},
    };
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.name);
        expect_outline_agrees(f.doc);
    }
}

TEST(Outline, MergedCellsOnceWithTheirSpan) {
    const DocumentOutline o = document_outline(merged_cells_document());
    ASSERT_EQ(o.tables.size(), 3) << "the nested table has no number";
    // A vertical merge is listed in every row it covers, with the text of its top cell and the
    // mark "^". "new" has no mark because another cell starts there.
    EXPECT_EQ(drawn(o.tables[0]),
              (std::vector<std::string>{"top@1 1@2", "top@1^ 2@2", "top@1^ 3@2", "new@1 4@2"}));
    EXPECT_EQ(drawn(o.tables[1]),
              (std::vector<std::string>{"orphan@1 c@2x2", "m@1x2 a@3", "m@1x2^ b@3", "mid@1"}));
    EXPECT_EQ(drawn(o.tables[2]), (std::vector<std::string>{"x@1 m@2", "m@1", "外@1 y@2"}))
        << "a merge that gridBefore shifts to another listed position is no merge drawn";
    // Three columns although the last row has a single cell: the first row covers 1 + 2 and the
    // next two cover 2 + 1.
    EXPECT_EQ(o.tables[1].columns, 3);
    ASSERT_EQ(o.pictures.size(), 1);
    EXPECT_FALSE(o.pictures[0].cell) << "a picture in a nested table is in no numbered cell";
    // The outer cell does not list the picture either, so the two directions, picture to cell and
    // cell to pictures, agree.
    EXPECT_TRUE(o.tables[2].rows[2].cells[0].pictures.isEmpty());
}

TEST(Outline, PicturesByOrdinalAndTheirCells) {
    const DocumentOutline o = document_outline(pictures_document());
    // Ordinals: B, A, C (VML only), D (shown nowhere); the external and missing ones have none.
    ASSERT_EQ(o.pictures.size(), 4);
    const std::optional<CellPosition> none;
    // Positions read table, row, column. A picture shown in several cells gets the earliest: A
    // (ordinal 1) is in columns 1 and 2 of row 1 and is placed in column 1, while B (ordinal 0) is
    // in row 1, column 2 and again in row 2, column 3.
    const std::optional<CellPosition> expected_cells[] = {CellPosition{1, 1, 2},
                                                          CellPosition{1, 1, 1}, none, none};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o.pictures[i].index, i);
        EXPECT_EQ(o.pictures[i].cell, expected_cells[i]);
    }
    EXPECT_EQ(o.pictures[0].content_type, QStringLiteral("image/jpeg"));
    EXPECT_EQ(o.pictures[0].bytes, 6);
    const QList<OutlineCell>& row1 = o.tables[0].rows[0].cells;
    EXPECT_EQ(row1[0].pictures, QList<int>{1});
    EXPECT_EQ(row1[1].pictures, (QList<int>{0, 1})) << "every picture the cell shows, in order";
    EXPECT_TRUE(row1[2].pictures.isEmpty()) << "a chart is no picture";
    EXPECT_TRUE(row1[3].pictures.isEmpty()) << "VML is not found in a cell";
    EXPECT_EQ(o.tables[0].rows[1].cells[2].pictures, QList<int>{0})
        << "shows B after an unreadable picture, though the cell rule gives nothing there";
}

TEST(Outline, ParagraphsNumberedFromOneWithTheHeadingTest) {
    const std::string twenty = "二、一二三四五六七八九十一二三四五六七八"; // 20 characters
    const WordDocument doc =
        load(DocxBuilder().paragraphs({"  一、概况 ", "验收结论：", "验收结论", "工程名称：一号楼",
                                       "（附件）", "1.5米", "10.5米", twenty, "Note:", ""}));
    const DocumentOutline o = document_outline(doc);
    // In input order: a numbered title and a text ending in a full-width colon are headings;
    // without the colon, or with more text after it, they are not. A bracketed text and a single
    // digit with a dot (1.5米) pass, 10.5米 does not. The 20-character text opens with a number like
    // the first one but is too long, and the ASCII colon of "Note:" does not count.
    const bool headings[] = {true, true, false, false, true, true, false, false, false, false};
    ASSERT_EQ(o.paragraphs.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(o.paragraphs[i].text.toStdString());
        EXPECT_EQ(o.paragraphs[i].index, i + 1);
        EXPECT_EQ(o.paragraphs[i].heading, headings[i]);
    }
    EXPECT_EQ(o.paragraphs[0].text, QStringLiteral("一、概况")) << "trimmed";
}

TEST(Outline, ControlsTheRuleReachesWithTheirKinds) {
    // Wraps one paragraph in a content control; the first argument goes into w:sdtPr as raw XML
    // and sets name and kind.
    const auto sdt = [](const std::string& pr, const std::string& text) {
        return "<w:sdt><w:sdtPr>" + pr + "</w:sdtPr><w:sdtContent>" + para(text) +
               "</w:sdtContent></w:sdt>";
    };
    // An old-style form field, which keeps its name and checked state inside the field's begin
    // mark and has no w:sdt around it.
    const std::string legacy =
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Check1\"/>"
        "<w:checkBox><w:checked/></w:checkBox></w:ffData></w:fldChar></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    const WordDocument doc = load(DocxBuilder().xml(
        sdt("<w:tag w:val=\"name\"/>", " 一号楼 ") +
        sdt("<w:alias w:val=\"日期\"/><w:date/>", "2024年5月1日") +
        sdt("<w:tag w:val=\"dd\"/><w:dropDownList/>", "合格") +
        sdt("<w:tag w:val=\"box\"/><w14:checkbox><w14:checked w14:val=\"1\"/></w14:checkbox>", "") +
        sdt("<w:tag w:val=\"x\"/><w:alias w:val=\"别名\"/>", "先") +
        sdt("<w:tag w:val=\"别名\"/>", "后, hidden by the title before it") +
        sdt("<w:tag w:val=\"name\"/>", "hidden by the first of its name") + legacy));
    const DocumentOutline o = document_outline(doc);
    std::vector<std::string> got;
    for (const OutlineControl& c : o.controls) {
        got.push_back(c.name.toStdString() + "|" + outline_control_kind_key(c.kind).toStdString() +
                      "|" + c.text.toStdString());
    }
    // Eight controls go in and six come out. The tag is preferred as the name, with the title used
    // when there is no tag. The control tagged 别名 is dropped because "x", earlier, already answers
    // to that title, and the second "name" because the first wins. Checkboxes give ☑ from their
    // state, even where the content is empty.
    EXPECT_EQ(got, (std::vector<std::string>{"name|text|一号楼", "日期|date|2024年5月1日",
                                             "dd|dropdown|合格", "box|checkbox|☑", "x|text|先",
                                             "Check1|legacy|☑"}));
    expect_outline_agrees(doc);
}

// Headers, footers and text boxes are listed apart from the body, each numbered from 1, as the
// rules' 查找范围 reads them; a keyword rule that looks there finds what they show.
TEST(Outline, HeadersFootersAndTextBoxesApartFromTheBody) {
    const WordDocument doc =
        load(DocxBuilder()
                 .header_footer("header", "rIdH", para("报告编号：R-1"))
                 .header_footer("footer", "rIdF", para("页脚：第1页"))
                 .paragraph("工程名称：一号楼")
                 .xml("<w:p>" + testkit::text_box_run(para("施工单位：框内单位")) + "</w:p>")
                 .last_section(testkit::header_reference("default", "rIdH") +
                               testkit::footer_reference("default", "rIdF")));
    const DocumentOutline o = document_outline(doc);
    const auto texts = [](const QList<OutlineParagraph>& ps) {
        QStringList out;
        for (const OutlineParagraph& p : ps) {
            out << QStringLiteral("%1 %2").arg(p.index).arg(p.text);
        }
        return out;
    };
    // Header and footer share one numbering, so the footer is 2, while the text box below starts
    // again at 1.
    EXPECT_EQ(texts(o.headers_footers),
              (QStringList{QStringLiteral("1 报告编号：R-1"), QStringLiteral("2 页脚：第1页")}));
    EXPECT_EQ(texts(o.text_boxes), QStringList{QStringLiteral("1 施工单位：框内单位")});
    EXPECT_FALSE(texts(o.paragraphs).join(QString()).contains(QStringLiteral("报告编号")));
    ExtractRule r;
    r.type = RuleType::KEYWORD_AFTER;
    r.keyword = QStringLiteral("报告编号：");
    // Must be set by hand: a rule searches the body by default, and this text is not there.
    r.search_in = SearchIn::HEADERS_FOOTERS;
    EXPECT_EQ(extract_by_rule(doc, r), ExtractContent(QStringLiteral("R-1")));
}

TEST(Outline, EmptyDocument) {
    const DocumentOutline o = document_outline(empty_document());
    EXPECT_EQ(o.path, QStringLiteral("/tmp/fixture.docx"));
    EXPECT_EQ(o.file, QStringLiteral("fixture.docx"));
    EXPECT_TRUE(o.paragraphs.isEmpty() && o.tables.isEmpty() && o.pictures.isEmpty());
}

// Real documents from many programs: the outline agrees with the rules on every one.
TEST(Outline, AgreesWithTheRulesOnTheCorpus) {
    const QString dir = QStringLiteral(VELMORA_CORPUS_DIR);
    if (!QFileInfo(dir).isDir()) {
        GTEST_SKIP() << "no corpus at " << dir.toStdString();
    }
    DocumentSet set;
    set.add({FilePath::from_text(dir)});
    // Stops a folder from which little or nothing was loaded from passing, as the loop below would
    // then check next to nothing.
    ASSERT_GT(set.size(), 100u);
    // These totals guard against an agreement without content: an outline without cells or placed
    // pictures could match the rules and prove little.
    int cells = 0;
    int placed_pictures = 0;
    for (const WordDocument& doc : set.documents()) {
        SCOPED_TRACE(doc.file_name().toStdString());
        expect_outline_agrees(doc);
        const DocumentOutline o = document_outline(doc);
        for (const OutlineTable& t : o.tables) {
            for (const OutlineRow& r : t.rows) {
                cells += r.cells.size();
            }
        }
        for (const OutlinePicture& p : o.pictures) {
            placed_pictures += p.cell ? 1 : 0;
        }
    }
    EXPECT_GT(cells, 1000);
    EXPECT_GT(placed_pictures, 0);
}

} // namespace
