// Writes workbooks of hostile content into a folder, for check_hostile_workbooks.py to read
// back with openpyxl, with the raw package and with LibreOffice:
//
//   export_hostile FOLDER  ->  texts.xlsx, pictures.xlsx, edges.xlsx, and expected.json
//
// texts:    texts at the cell-size limit and beyond, every character XML cannot carry, lone
//           surrogates, texts that look like formulas, in contents, rule names and file names;
// pictures: 10,000 distinct pictures, each in the summary and the detail sheet, and bytes that
//           are no picture (HTML, a cut PNG, a PNG of 20,000 x 20,000 pixels, nothing);
// edges:    more rule names than the sheet has columns, and a table wider than the sheet.
//           (The last row is reached in the layout tests, on a narrowed sheet: a real one
//           would take a million rows here, and minutes to read back.)
// expected.json holds, per workbook, each text cell's input as UTF-16 code units (lone
// surrogates cannot be JSON text) and the number of pictures given. Exits 1 when an export
// fails.

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "excel_exporter.h"
#include "hostile_pictures.h"
#include "scenarios.h"

using namespace velmora;
using exportkit::result;

namespace {

const RuleType kText = RuleType::KEYWORD_AFTER;

QJsonArray units(const QString& s) {
    QJsonArray out;
    for (const QChar c : s) {
        out.append(c.unicode());
    }
    return out;
}

struct Workbook {
    QList<ExtractResult> results;
    QJsonArray texts; // [{"sheet", "cell", "units"}]
    int pictures = 0;

    void text_cell(const char* sheet, const QString& cell, const QString& text) {
        texts.append(QJsonObject{{QStringLiteral("sheet"), QString::fromUtf8(sheet)},
                                 {QStringLiteral("cell"), cell},
                                 {QStringLiteral("units"), units(text)}});
    }
};

QString every_unsafe_character() {
    QString s;
    for (ushort c = 0; c < 0x20; ++c) {
        s += QChar(c);
    }
    s += QChar(0x7F);
    s += QChar(0xFFFE);
    s += QChar(0xFFFF);
    s += QChar(0xD800); // a high surrogate alone
    s += QStringLiteral("x");
    s += QChar(0xDC00); // a low surrogate alone
    s += QChar(0xDC00); // and a reversed pair
    s += QChar(0xD800);
    s += QStringLiteral("\u2028<&>\"']]>_x0041_");
    return s;
}

// One document per text, so that each lands in its own summary row: row n + 1, column B;
// the detail sheet has it in row n + 1, column D, with the rule's name in column B.
Workbook texts() {
    const QString pair = QString::fromUcs4(U"\U0001F600");
    QString at_pair(32766, QLatin1Char('a'));
    at_pair += pair; // the pair straddles the last unit a cell holds
    QString long_mixed;
    while (long_mixed.size() < 100000) {
        long_mixed += QStringLiteral("工程名称") + pair + QChar(0x01);
    }
    const QString contents[] = {
        QString(32767, QLatin1Char('x')),  // exactly what a cell holds
        QString(32768, QLatin1Char('x')),  // one unit more
        at_pair,                           //
        long_mixed,                        // a megabyte, escapes and pairs mixed in
        QString(20000, QChar(0x01)),       // fits as text, not as written escapes
        QString(40000, QLatin1Char('\r')), //
        every_unsafe_character(),          //
        QStringLiteral("=SUM(1,2)"),       // texts, never formulas
        QStringLiteral("=HYPERLINK(\"http://example.com\",\"x\")"),
        QStringLiteral("@SUM(1)"),
        QStringLiteral("+1"),
        QStringLiteral("-1"),
        QStringLiteral("   leading and trailing   "),
        QString(),
    };
    Workbook w;
    int n = 0;
    for (const QString& text : contents) {
        ++n;
        const QString path = QStringLiteral("/texts/doc%1.docx").arg(n);
        w.results << result(path, QStringLiteral("text"), kText, text);
        w.text_cell("提取结果汇总", QStringLiteral("B%1").arg(n + 1), text);
        w.text_cell("提取明细", QStringLiteral("D%1").arg(n + 1), text);
    }
    // A rule name and a file name of the same kinds: a header cell and a file-name cell.
    const QString rule_name = every_unsafe_character() + QString(40000, QLatin1Char('r'));
    const QString file_name = every_unsafe_character() + QStringLiteral("=1+1.docx");
    w.results << result(QStringLiteral("/texts/") + file_name, rule_name, kText,
                        QStringLiteral("value"));
    w.text_cell("提取结果汇总", QStringLiteral("C1"), rule_name);
    w.text_cell("提取结果汇总", QStringLiteral("A%1").arg(n + 2), file_name);
    w.text_cell("提取明细", QStringLiteral("B%1").arg(n + 2), rule_name);
    // Rows and tables whose cells hold the same: a row shows as one quoted text; table cells
    // go to cells of their own.
    const QStringList row = {every_unsafe_character(), QString(40000, QLatin1Char('y'))};
    w.results << result(QStringLiteral("/texts/row.docx"), QStringLiteral("row"), RuleType::ROW,
                        row);
    w.text_cell("提取结果汇总", QStringLiteral("D%1").arg(n + 3), display_text(row));
    w.results << result(QStringLiteral("/texts/table.docx"), QStringLiteral("table"),
                        RuleType::TABLE, TableRecord{{row}});
    w.text_cell("提取结果汇总", QStringLiteral("E%1").arg(n + 4), row[0]);
    w.text_cell("提取结果汇总", QStringLiteral("F%1").arg(n + 4), row[1]);
    return w;
}

Workbook pictures() {
    Workbook w;
    const RuleType image = RuleType::IMAGE;
    for (int i = 0; i < 10000; ++i) {
        const QByteArray png = exportkit::encoded_image(2 + i % 7, 2 + i / 7 % 5, "PNG", 96,
                                                        0xFF000000u | static_cast<QRgb>(i * 97));
        w.results << result(QStringLiteral("/pictures/p%1.docx").arg(i), QStringLiteral("照片"),
                            image, exportkit::image_record(png));
    }
    w.pictures = 10000;
    const QByteArray png = exportkit::encoded_image(64, 64, "PNG");
    const QByteArray bad[] = {
        QByteArray(),
        QByteArrayLiteral("<!DOCTYPE html><html><body><script>alert(1)</script></body></html>"),
        png.left(png.size() / 2),
        exportkit::png_bomb(20000, 20000),
    };
    int k = 0;
    for (const QByteArray& bytes : bad) {
        w.results << result(QStringLiteral("/pictures/bad%1.docx").arg(k++), QStringLiteral("照片"),
                            image, exportkit::image_record(bytes));
    }
    return w;
}

Workbook edges() {
    Workbook w;
    const QString doc = QStringLiteral("/edges/wide.docx");
    for (int i = 0; i < 16500; ++i) {
        w.results << result(doc, QStringLiteral("规则%1").arg(i), kText, QStringLiteral("v"));
    }
    QStringList wide;
    for (int j = 0; j < 20000; ++j) {
        wide << QStringLiteral("w%1").arg(j);
    }
    w.results << result(QStringLiteral("/edges/tables.docx"), QStringLiteral("规则0"),
                        RuleType::TABLE, TableRecord{{wide}})
              << result(QStringLiteral("/edges/tables.docx"), QStringLiteral("规则1"), kText,
                        QStringLiteral("after"));
    return w;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: export_hostile FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QJsonObject expected;
    const std::pair<const char*, Workbook (*)()> books[] = {
        {"texts", texts}, {"pictures", pictures}, {"edges", edges}};
    for (const auto& [name, build] : books) {
        const Workbook w = build();
        const QString path =
            folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".xlsx");
        const Result<ExportReport> out = export_results(path, w.results);
        if (!out) {
            std::fprintf(stderr, "%s: %s\n", name, out.error().text.toUtf8().constData());
            return 1;
        }
        expected.insert(QLatin1String(name), QJsonObject{{QStringLiteral("texts"), w.texts},
                                                         {QStringLiteral("pictures"), w.pictures}});
    }
    QFile f(folder + QStringLiteral("/expected.json"));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(expected).toJson()) < 0) {
        return 1;
    }
    return 0;
}
