// The sheets' edges, reached cheaply by narrowing them: whatever would fall past the last row
// or column is left out, and the cell at the edge says so.

#include <gtest/gtest.h>

#include "cell_text.h"
#include "excel_exporter.h"
#include "scenarios.h"
#include "workbook_model.h"

namespace velmora {

struct ExcelExporterTestAccess {
    static xlsx::WorkbookModel& wb(ExcelExporter& e) { return *e.wb; }
    static void summary(ExcelExporter& e, const QList<ExtractResult>& r) {
        e._create_summary_sheet(r);
    }
    static void detail(ExcelExporter& e, const QList<ExtractResult>& r) {
        e._create_detail_sheet(r);
    }
};

namespace {

using exportkit::result;
using Access = ExcelExporterTestAccess;

// Every cell of a sheet as "A1=text".
QStringList texts(const xlsx::SheetGrid& ws) {
    QStringList out;
    for (int r = 1; r <= ws.max_rows(); ++r) {
        for (int c = 1; c <= ws.max_columns(); ++c) {
            if (const xlsx::GridCell* cell = ws.find(r, c)) {
                out << QStringLiteral("%1%2=%3").arg(QChar(u'A' + c - 1)).arg(r).arg(cell->text);
            }
        }
    }
    return out;
}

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

const QString kText = QStringLiteral("关键词后");
const QString kTable = QStringLiteral("整表");

TEST(LayoutEdges, TableCutAtTheLastRowAndColumnAndLaterDocumentsNoted) {
    ExcelExporter e;
    Access::wb(e).set_sheet_limits(5, 4);
    const QString cut = text::cut_marker();
    Access::summary(
        e, {result(QStringLiteral("/a.docx"), QStringLiteral("P"), kText, QStringLiteral("p")),
            result(QStringLiteral("/a.docx"), QStringLiteral("T"), kTable, table(6, 3)),
            result(QStringLiteral("/b.docx"), QStringLiteral("P"), kText, QStringLiteral("q"))});
    const xlsx::SheetGrid& ws = *Access::wb(e).sheets().front();
    EXPECT_EQ(texts(ws), (QStringList{
                             QStringLiteral("A1=文件名"),
                             QStringLiteral("B1=P"),
                             QStringLiteral("C1=T"),
                             QStringLiteral("A2=a.docx"),
                             QStringLiteral("B2=p"),
                             QStringLiteral("C2=1.1"),
                             QStringLiteral("D2=1.2") + cut,
                             QStringLiteral("C3=2.1"),
                             QStringLiteral("D3=2.2") + cut,
                             QStringLiteral("C4=3.1"),
                             QStringLiteral("D4=3.2") + cut,
                             // The table's cut at the last row, and b.docx, which has no row left.
                             QStringLiteral("A5=") + cut,
                             QStringLiteral("C5=4.1") + cut,
                             QStringLiteral("D5=4.2") + cut,
                         }));
}

TEST(LayoutEdges, HeaderCutAtTheLastColumn) {
    ExcelExporter e;
    Access::wb(e).set_sheet_limits(10, 3);
    QList<ExtractResult> results;
    for (const char* rule : {"r1", "r2", "r3", "r4"}) {
        results << result(QStringLiteral("/a.docx"), QString::fromLatin1(rule), kText,
                          QStringLiteral("v") + QString::fromLatin1(rule));
    }
    Access::summary(e, results);
    const xlsx::SheetGrid& ws = *Access::wb(e).sheets().front();
    EXPECT_EQ(texts(ws), (QStringList{QStringLiteral("A1=文件名"), QStringLiteral("B1=r1"),
                                      QStringLiteral("C1=r2") + text::cut_marker(),
                                      QStringLiteral("A2=a.docx"), QStringLiteral("B2=vr1"),
                                      QStringLiteral("C2=vr2")}));
}

TEST(LayoutEdges, DetailRowsCutAtTheLastRow) {
    ExcelExporter e;
    Access::wb(e).set_sheet_limits(3, 4);
    QList<ExtractResult> results;
    for (int i = 0; i < 4; ++i) {
        results << result(QStringLiteral("/a.docx"), QStringLiteral("r"), kText,
                          QString::number(i));
    }
    Access::detail(e, results);
    const xlsx::SheetGrid& ws = *Access::wb(e).sheets().front();
    EXPECT_EQ(ws.find(2, 4)->text, QStringLiteral("0"));
    EXPECT_EQ(ws.find(3, 4)->text, QStringLiteral("1") + text::cut_marker());
    EXPECT_EQ(ws.cell_count(), 12u);
}

} // namespace
} // namespace velmora
