// Texts as a cell holds them: the escaped form of characters XML cannot carry, literal escape
// sequences kept literal, and the cut of texts longer than a cell.

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include "cell_text.h"

using velmora::xlsx::cell_xml_text;
using velmora::text::cut_marker;
using velmora::xlsx::kMaxCellUnits;

namespace {

QString chars(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units) {
        s += QChar(u);
    }
    return s;
}

TEST(CellText, EscapesWhatXmlCannotCarry) {
    struct Case {
        const char* name;
        QString text;
        const char* stored;
    } const cases[] = {
        {"plain", QStringLiteral("一号楼 <&>"), "一号楼 <&>"},
        {"tab and line feed stay", QStringLiteral("a\tb\nc"), "a\tb\nc"},
        {"carriage return", QStringLiteral("a\rb"), "a_x000D_b"},
        {"controls", chars({u'a', 0x01, 0x0B, 0x1F, u'b'}), "a_x0001__x000B__x001F_b"},
        {"nul", chars({0x00}), "_x0000_"},
        {"non-characters", chars({0xFFFE, 0xFFFF}), "_xFFFE__xFFFF_"},
        {"unpaired high surrogate", chars({u'a', 0xD83D, u'b'}), "a_xD83D_b"},
        {"unpaired low surrogate at the end", chars({u'a', 0xDE00}), "a_xDE00_"},
        {"surrogate pair stays", chars({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {"literal escape", QStringLiteral("_x0041_"), "_x005F_x0041_"},
        {"literal escape in capitals", QStringLiteral("_x00AF_"), "_x005F_x00AF_"},
        {"literal short escape", QStringLiteral("_x12_"), "_x005F_x12_"},
        {"escaped underscore itself", QStringLiteral("_x005F_"), "_x005F_x005F_"},
        {"back to back", QStringLiteral("_x0041_x0042_"), "_x005F_x0041_x005F_x0042_"},
        {"five digits are no escape", QStringLiteral("_x00041_"), "_x00041_"},
        {"capital X is no escape", QStringLiteral("_X0041_"), "_X0041_"},
        {"no closing underscore", QStringLiteral("_x0041"), "_x0041"},
        {"no digits", QStringLiteral("_x_"), "_x_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cell_xml_text(c.text), QByteArray(c.stored));
    }
}

// Units of the text as read back, where _xHHHH_ stands for one unit.
int read_back_units(const QByteArray& stored) {
    const QString s = QString::fromUtf8(stored);
    int units = s.size();
    for (int i = s.indexOf(QLatin1String("_x")); i >= 0;
         i = s.indexOf(QLatin1String("_x"), i + 1)) {
        if (i + 6 < s.size() && s.at(i + 6) == QLatin1Char('_')) {
            units -= 6;
            i += 6;
        }
    }
    return units;
}

TEST(CellText, CutsTextsLongerThanACell) {
    const QString marker = cut_marker();
    EXPECT_EQ(marker, QStringLiteral("…[已截断]"));
    const int keep = kMaxCellUnits - static_cast<int>(marker.size());

    // Exactly as long as a cell allows: unchanged.
    const QString full(kMaxCellUnits, QLatin1Char('x'));
    EXPECT_EQ(cell_xml_text(full), full.toUtf8());

    // One unit more: cut, and exactly as long as a cell allows.
    const QString over = full + QLatin1Char('y');
    EXPECT_EQ(QString::fromUtf8(cell_xml_text(over)), QString(keep, QLatin1Char('x')) + marker);

    // A surrogate pair across the cut goes whole, never half.
    QString pair(keep - 1, QLatin1Char('a'));
    pair += QString::fromUcs4(U"\U0001F600") + QString(100, QLatin1Char('b'));
    EXPECT_EQ(QString::fromUtf8(cell_xml_text(pair)), QString(keep - 1, QLatin1Char('a')) + marker);

    // Escapes count once as read back but seven times as written; the written form must fit
    // too, or libxlsxwriter refuses the cell.
    QString controls(30000, QChar(0x01));
    const QByteArray stored = cell_xml_text(controls);
    EXPECT_TRUE(stored.endsWith(marker.toUtf8()));
    EXPECT_LE(QString::fromUtf8(stored).size(), kMaxCellUnits);
    EXPECT_LE(read_back_units(stored), kMaxCellUnits);
    EXPECT_EQ(QString::fromUtf8(stored).count(QLatin1String("_x0001_")), (keep) / 7);
}

TEST(CellText, LibxlsxwriterTakesTheLongestForms) {
    lxw_workbook* wb = workbook_new("/nonexistent/never-written.xlsx");
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const QString texts[] = {QString(40000, QChar(0x4E00)), QString(40000, QChar(0x01)),
                             QStringLiteral("_x0041_").repeated(6000)};
    for (const QString& t : texts) {
        EXPECT_EQ(worksheet_write_string(ws, 0, 0, cell_xml_text(t).constData(), nullptr),
                  LXW_NO_ERROR);
    }
    lxw_workbook_free(wb);
}

} // namespace
