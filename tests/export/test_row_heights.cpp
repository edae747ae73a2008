// Rows a person can read: a row with a picture shows it whole, a row of wrapped text shows all
// its lines, and rows of one-line values keep the default height.

#include <gtest/gtest.h>

#include "pictures/pictures.h"
#include "row_heights.h"
#include "scenarios.h"
#include "sheet_grid.h"
#include "workbook_layout.h"
#include "workbook_model.h"

namespace velmora {
namespace {

using exportkit::result;
using xlsx::kLinePoints;

TEST(RowHeights, CountsTextColumnsAndWrappedLines) {
    struct Case {
        QString text;
        int columns; // of the first line
        double width;
        int lines;
    } const cases[] = {
        {QStringLiteral(""), 0, 20, 1},
        {QStringLiteral("abc"), 3, 20, 1},
        {QStringLiteral("一号楼"), 6, 20, 1},
        {QStringLiteral("ｆｕｌｌ"), 8, 20, 1},
        {QString::fromUcs4(U"\U00020000\U0001F600e\u0301"), 5, 20, 1}, // a pair, an emoji, a mark
        {QString(19, QLatin1Char('x')), 19, 20, 1},                    // 19 columns fit in 20
        {QString(20, QLatin1Char('x')), 20, 20, 2},
        {QString(10, QChar(0x4E00)), 20, 20, 2},
        {QString(10, QChar(0x4E00)), 20, 50, 1},
        {QStringLiteral("第一行\n第二行"), 6, 20, 2},
        {QStringLiteral("a\n\nb\n"), 1, 20, 4}, // empty lines count
        {QString(49 * 3, QLatin1Char('y')), 147, 50, 3},
        {QString(200, QChar(0x4E00)), 400, 8.43, 29}, // counting stops at "enough"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(xlsx::text_columns(c.text.section(QLatin1Char('\n'), 0, 0)), c.columns);
        EXPECT_EQ(xlsx::wrapped_lines(c.text, c.width, 29), c.lines);
    }
}

TEST(RowHeights, PicturesAndWrappedTextRaiseTheirRowsOnly) {
    xlsx::PictureStore store;
    const auto picture = store.prepare(exportkit::encoded_image(8, 8, "PNG"));
    ASSERT_TRUE(picture);
    xlsx::SheetGrid ws(QStringLiteral("s"));
    ws.set_column_width(2, 20);
    ws.set_column_width(3, 50);
    const auto put = [&](int row, int col, const QString& text, xlsx::Alignment a) {
        xlsx::GridCell* c = ws.cell(row, col);
        c->text = text;
        c->style.alignment = a;
    };
    using A = xlsx::Alignment;
    put(1, 2, QStringLiteral("表头\n不折行"), A::Centred); // no wrap: one line
    put(2, 2, QStringLiteral("一行"), A::TextWrap);
    put(3, 2, QStringLiteral("第一行\n第二行"), A::TextWrap);
    put(3, 3, QStringLiteral("x"), A::WrapOnly);
    put(4, 3, QStringLiteral("a\nb\nc"), A::WrapOnly);
    put(4, 2, QStringLiteral("a\nb"), A::TextWrap); // the taller cell wins
    ws.add_picture(5, 2, picture);                  // a picture alone
    ws.add_picture(6, 3, picture);                  // a picture beside text of many lines
    put(6, 2, QString(12, QLatin1Char('\n')), A::TextWrap);
    put(7, 4, QStringLiteral("a b c d e f g h i j"), A::TextWrap); // a default-width column
    put(8, 3, QString(50000, QChar(0x4E00)), A::WrapOnly);         // past the most a row has
    ws.add_picture(9, 6, picture);                                 // a narrow column

    xlsx::fit_rows_and_columns(ws);
    const std::vector<float> expected = {
        0, 0, 2 * kLinePoints, 3 * kLinePoints, 72, 13 * kLinePoints, 3 * kLinePoints, 409, 72};
    EXPECT_EQ(ws.row_heights(), expected);
    EXPECT_EQ(ws.column_widths(), (std::map<int, double>{{2, 20}, {3, 50}, {6, 18}}))
        << "only the narrow picture column is widened";
}

TEST(RowHeights, BothSheetsFitTheirRows) {
    xlsx::WorkbookModel wb;
    xlsx::PictureStore pictures;
    const RuleType text = RuleType::KEYWORD_AFTER;
    const RuleType image = RuleType::IMAGE;
    const QList<ExtractResult> results = {
        result(QStringLiteral("/a.docx"), QStringLiteral("照片"), image,
               exportkit::image_record(exportkit::encoded_image(8, 8, "PNG"))),
        result(QStringLiteral("/a.docx"), QStringLiteral("结论"), text,
               QStringLiteral("合格\n同意验收")),
        result(QStringLiteral("/b.docx"), QStringLiteral("结论"), text, QStringLiteral("合格")),
    };
    xlsx::create_summary_sheet(wb, results, pictures);
    xlsx::create_detail_sheet(wb, results, pictures);
    EXPECT_EQ(wb.sheets()[0]->row_heights(), (std::vector<float>{0, 72})) << "b.docx: default";
    EXPECT_EQ(wb.sheets()[1]->row_heights(), (std::vector<float>{0, 72, 2 * kLinePoints}));
}

} // namespace
} // namespace velmora
