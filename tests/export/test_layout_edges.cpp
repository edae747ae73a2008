// The sheets' edges, reached cheaply by narrowing them: whatever would fall past the last row
// or column is left out, and the cell at the edge says so.

#include <gtest/gtest.h>

#include "cell_text.h"
#include "pictures/pictures.h"
#include "scenarios.h"
#include "workbook_layout.h"
#include "workbook_model.h"

namespace velmora {
namespace {

using exportkit::result;

// The summary or detail sheet of `results` alone, laid out on a sheet of the given limits.
struct NarrowWorkbook {
    NarrowWorkbook(int max_rows, int max_columns)
        : wb(xlsx::SheetLimits{max_rows, max_columns}) {}
    // Takes the workbook's first sheet, so when both sheets are laid out in one workbook this has
    // to be called before detail(), which takes the last. Both share the picture store and the
    // count of unwritten results.
    const xlsx::SheetGrid& summary(const QList<ExtractResult>& results) {
        xlsx::create_summary_sheet(wb, results, pictures);
        return *wb.sheets().front();
    }
    const xlsx::SheetGrid& detail(const QList<ExtractResult>& results) {
        xlsx::create_detail_sheet(wb, results, pictures);
        return *wb.sheets().back();
    }
    xlsx::WorkbookModel wb;
    xlsx::PictureStore pictures;
};

// Every cell of a sheet as "A1=text".
QStringList texts(const xlsx::SheetGrid& ws) {
    QStringList out;
    // Goes row by row and from left to right, and skips cells that were never written. Expected
    // lists must follow that order, and a cell too many shows up as an extra entry.
    for (int r = 1; r <= ws.max_rows(); ++r) {
        for (int c = 1; c <= ws.max_columns(); ++c) {
            if (const xlsx::GridCell* cell = ws.find(r, c)) {
                // One letter names the column, which holds for up to 26 columns. The cell's text
                // is put in last, so a percent sign in it cannot be taken for a placeholder.
                out << QStringLiteral("%1%2=%3").arg(QChar(u'A' + c - 1)).arg(r).arg(cell->text);
            }
        }
    }
    return out;
}

// Each cell holds its own row and column counted from 1, such as "2.3", so a test can see exactly
// which part of a table was kept.
TableRecord table(int rows, int cols) {
    TableRecord t;
    for (int i = 0; i < rows; ++i) {
        QStringList row;
        for (int j = 0; j < cols; ++j) {
            row << QStringLiteral("%1.%2").arg(i + 1).arg(j + 1);
        }
        t.data << row;
    }
    return t;
}

const RuleType kText = RuleType::KEYWORD_AFTER;
const RuleType kTable = RuleType::TABLE;

TEST(LayoutEdges, TableCutAtTheLastRowAndColumnAndTheResultsLeftOutCounted) {
    // The table starts at C2 and would need columns C to G and rows 2 to 7. Only C to F exist, and
    // row 5 is taken by the message, so 4 of 5 columns and 3 of 6 rows remain. V would start below
    // the table, where no row is left.
    NarrowWorkbook wb(5, 6);
    const QString cut = text::cut_marker();
    const xlsx::SheetGrid& ws = wb.summary(
        {result(QStringLiteral("/a.docx"), QStringLiteral("P"), kText, QStringLiteral("p")),
         result(QStringLiteral("/a.docx"), QStringLiteral("T"), kTable, table(6, 5)),
         result(QStringLiteral("/a.docx"), QStringLiteral("V"), kText, QStringLiteral("v")),
         result(QStringLiteral("/b.docx"), QStringLiteral("P"), kText, QStringLiteral("q"))});
    EXPECT_EQ(texts(ws), (QStringList{
                             QStringLiteral("A1=文件名"),
                             QStringLiteral("B1=P"),
                             QStringLiteral("C1=T"),
                             QStringLiteral("D1=V"),
                             QStringLiteral("A2=a.docx"),
                             QStringLiteral("B2=p"),
                             QStringLiteral("C2=1.1"),
                             QStringLiteral("D2=1.2"),
                             QStringLiteral("E2=1.3"),
                             QStringLiteral("F2=1.4") + cut,
                             QStringLiteral("C3=2.1"),
                             QStringLiteral("D3=2.2"),
                             QStringLiteral("E3=2.3"),
                             QStringLiteral("F3=2.4") + cut,
                             // The table's cut at the last row it may use, in every column.
                             QStringLiteral("C4=3.1") + cut,
                             QStringLiteral("D4=3.2") + cut,
                             QStringLiteral("E4=3.3") + cut,
                             QStringLiteral("F4=3.4") + cut,
                             // a.docx's V below the table and all of b.docx did not fit.
                             QStringLiteral("A5=工作簿已满：2 条结果未写入"),
                         }));
    // The two are a.docx's V and b.docx's P. The table was written in part, so it is marked as cut
    // and not counted.
    EXPECT_EQ(wb.wb.unwritten_count(), 2);
}

TEST(LayoutEdges, HeaderCutAtTheLastColumn) {
    // With the file name in A, the four rules need columns B to E, but the sheet ends at C. r3 and
    // r4 are dropped, and the marker goes on the last header that fits, while the value below it
    // stays as it is.
    NarrowWorkbook wb(10, 3);
    QList<ExtractResult> results;
    for (const char* rule : {"r1", "r2", "r3", "r4"}) {
        results << result(QStringLiteral("/a.docx"), QString::fromLatin1(rule), kText,
                          QStringLiteral("v") + QString::fromLatin1(rule));
    }
    const xlsx::SheetGrid& ws = wb.summary(results);
    EXPECT_EQ(texts(ws), (QStringList{QStringLiteral("A1=文件名"), QStringLiteral("B1=r1"),
                                      QStringLiteral("C1=r2") + text::cut_marker(),
                                      QStringLiteral("A2=a.docx"), QStringLiteral("B2=vr1"),
                                      QStringLiteral("C2=vr2")}));
}

TEST(LayoutEdges, DetailRowsPastTheLastRowAreCounted) {
    // Four results need rows 2 to 5, but the sheet ends at row 3. That last row goes to the
    // message, so the result that would have fitted there is left out as well: only result 0 is
    // written and 3 are counted.
    NarrowWorkbook wb(3, 4);
    QList<ExtractResult> results;
    for (int i = 0; i < 4; ++i) {
        results << result(QStringLiteral("/a.docx"), QStringLiteral("r"), kText,
                          QString::number(i));
    }
    const xlsx::SheetGrid& ws = wb.detail(results);
    EXPECT_EQ(ws.find(2, 4)->text, QStringLiteral("0"));
    EXPECT_EQ(ws.find(3, 1)->text, QStringLiteral("工作簿已满：3 条结果未写入"));
    std::size_t cells = 0;
    for (const std::vector<xlsx::GridCell>& row : ws.rows()) {
        cells += row.size();
    }
    // Four header cells, four for the one result and one for the message. Nothing else of the
    // results left out may remain in the last row.
    EXPECT_EQ(cells, 9u);
    EXPECT_EQ(wb.wb.unwritten_count(), 3);
}

// A sheet that holds every result exactly has no message; one more document fills both
// sheets, and a result left out of both counts once.
TEST(LayoutEdges, ASheetFullToTheLastRowSaysNothing) {
    // Three documents fill rows 2 to 4 exactly. With a fourth, row 4 must hold the message, which
    // pushes out the third document too, so 2 are unwritten and not 1.
    for (int documents : {3, 4}) {
        SCOPED_TRACE(documents);
        NarrowWorkbook wb(4, 4);
        QList<ExtractResult> results;
        for (int d = 0; d < documents; ++d) {
            results << result(QStringLiteral("/%1.docx").arg(d), QStringLiteral("r"), kText,
                              QString::number(d));
        }
        // The first reference is still used after the second sheet is added. The workbook holds
        // its sheets through pointers, so adding one does not move the other.
        const xlsx::SheetGrid& summary = wb.summary(results);
        const xlsx::SheetGrid& detail = wb.detail(results);
        const QString last_row = documents == 3 ? QStringLiteral("2.docx")
                                                : QStringLiteral("工作簿已满：2 条结果未写入");
        EXPECT_EQ(summary.find(4, 1)->text, last_row);
        EXPECT_EQ(detail.find(4, 1)->text, last_row);
        // Both sheets leave out the same two results. Adding up the sheets' counts would give 4,
        // so the expected 2 shows that a result is counted once for the whole workbook.
        EXPECT_EQ(wb.wb.unwritten_count(), documents == 3 ? 0 : 2);
    }
}

} // namespace
} // namespace velmora
