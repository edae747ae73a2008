#include "scenarios.h"

#include <cmath>

#include <QBuffer>

namespace velmora::exportkit {
namespace {

QString label(RuleType t) {
    return rule_type_label(t);
}

ExtractContent table(QList<QStringList> rows) {
    return TableRecord{std::move(rows), {}};
}

// The example of the summary sheet's layout: rules P (text), T (whole table; 3 rows of 2 cells
// in a.docx, no rows in b.docx) and V (text).
Scenario spill() {
    Scenario s;
    const QString a = QStringLiteral("/docs/a.docx");
    const QString b = QStringLiteral("/docs/b.docx");
    const QString text = label(RuleType::KEYWORD_AFTER);
    const QString whole = label(RuleType::TABLE);
    s.results = {
        result(a, QStringLiteral("P"), text, QStringLiteral("a的P")),
        result(a, QStringLiteral("T"), whole,
               table({{QStringLiteral("t11"), QStringLiteral("t12")},
                      {QStringLiteral("t21"), QStringLiteral("t22")},
                      {QStringLiteral("t31"), QStringLiteral("t32")}})),
        result(a, QStringLiteral("V"), text, QStringLiteral("a的V")),
        result(b, QStringLiteral("P"), text, QStringLiteral("b的P")),
        result(b, QStringLiteral("T"), whole, table({})),
        result(b, QStringLiteral("V"), text, QStringLiteral("b的V")),
    };
    return s;
}

// Same file names in two folders, results of two documents interleaved, two rules of one name,
// rows, empty contents, a one-row table and a table spilled from the last rule column.
Scenario mixed() {
    Scenario s;
    const QString x = QStringLiteral("/x/报告.docx");
    const QString y = QStringLiteral("/y/报告.docx");
    const QString z = QStringLiteral("/z/other.docx");
    const QString text = label(RuleType::KEYWORD_AFTER);
    const QString row = label(RuleType::ROW);
    const QString whole = label(RuleType::TABLE);
    s.results = {
        result(x, QStringLiteral("名称"), text, QStringLiteral("一号楼")),
        result(y, QStringLiteral("名称"), text, QStringLiteral("二号楼")),
        result(x, QStringLiteral("行"), row,
               QStringList{QStringLiteral("工程名称"), QStringLiteral("一号楼")}),
        result(y, QStringLiteral("行"), row, QStringList{}),
        result(x, QStringLiteral("名称"), text, QStringLiteral("重名规则")),
        result(x, QStringLiteral("表"), whole, table({{QStringLiteral("单行")}})),
        result(x, QStringLiteral("尾表"), whole,
               table({{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")},
                      {QStringLiteral("w4")}})),
        result(y, QStringLiteral("表"), whole, table({})),
        result(y, QStringLiteral("尾表"), whole, ExtractContent{}),
        result(z, QStringLiteral("名称"), text, QStringLiteral("第一行\n第二行")),
        result(z, QStringLiteral("行"), row, QStringList{QStringLiteral(""), QStringLiteral("")}),
    };
    return s;
}

QByteArray truncated(QByteArray bytes) {
    return bytes.left(bytes.size() / 2);
}

// One rule per kind of picture, for two documents; the detail sheet holds each again.
Scenario pictures() {
    Scenario s;
    s.pictures = {
        {"png300", encoded_image(40, 30, "PNG", 300)},
        {"jpeg72", encoded_image(64, 48, "JPEG", 72)},
        {"gif", tiny_gif()},
        {"bmp", encoded_image(30, 20, "BMP")},
        {"tiff", encoded_image(50, 40, "TIFF", 200)},
        {"webp", encoded_image(20, 10, "WEBP")},
        {"wide", encoded_image(1000, 200, "PNG")},
        {"tiny", encoded_image(10, 10, "PNG", 72)},
    };
    const QString image = label(RuleType::IMAGE);
    const QString doc = QStringLiteral("/p/照片.docx");
    for (const auto& [name, bytes] : s.pictures) {
        s.results << result(doc, QString::fromStdString(name), image, image_record(bytes));
    }
    s.results << result(doc, QStringLiteral("empty"), image, image_record({}))
              << result(doc, QStringLiteral("garbage"), image,
                        image_record(QByteArrayLiteral("not a picture at all")))
              << result(doc, QStringLiteral("truncated"), image,
                        image_record(truncated(encoded_image(64, 64, "PNG"))));
    // A second document whose first rule holds the same picture again: one media part serves.
    s.results << result(QStringLiteral("/p/second.docx"), QStringLiteral("bmp"), image,
                        image_record(s.pictures["bmp"]));
    return s;
}

// 32,760 'a', then a surrogate pair across the last unit that fits before the 6-unit marker.
QString pair_at_cut() {
    QString t(32760, QLatin1Char('a'));
    t += QString::fromUcs4(U"\U0001F600"); // units 32760 and 32761
    t += QString(8000, QLatin1Char('b'));
    return t;
}

// Texts longer than a cell holds, characters XML cannot carry, a literal escape sequence, and
// a table wider than the sheet.
Scenario limits() {
    Scenario s;
    const QString doc = QStringLiteral("/l/limits.docx");
    const QString text = label(RuleType::KEYWORD_AFTER);
    QStringList wide_row;
    for (int j = 0; j < 16390; ++j) {
        wide_row << QStringLiteral("c%1").arg(j + 2);
    }
    QString controls = QStringLiteral("a");
    controls += QChar(0x01);
    controls += QStringLiteral("b\rc\td\ne");
    controls += QChar(0x1F);
    controls += QChar(0xFFFE);
    controls += QStringLiteral("f");
    s.results = {
        result(doc, QStringLiteral("long"), text, QString(40000, QLatin1Char('x'))),
        result(doc, QStringLiteral("pair"), text, pair_at_cut()),
        result(doc, QStringLiteral("controls"), text, controls),
        result(doc, QStringLiteral("literal"), text,
               QStringLiteral("_x0041_ and _x005F_ and _x12_")),
        result(doc, QStringLiteral("wide"), label(RuleType::TABLE), table({wide_row})),
    };
    return s;
}

// Rows a person must be able to read: in one column, a picture, a text of three lines and a
// one-line text, each from its own document, so that each sits in its own row of both sheets.
// The picture is a solid red for the rendered pages to find it.
Scenario rows() {
    Scenario s;
    s.pictures = {{"red", encoded_image(160, 120, "PNG", 96, 0xFFFF0000)}};
    const QString rule = QStringLiteral("照片");
    const QString text = label(RuleType::KEYWORD_AFTER);
    s.results = {
        result(QStringLiteral("/r/a.docx"), rule, label(RuleType::IMAGE),
               image_record(s.pictures["red"])),
        result(QStringLiteral("/r/b.docx"), rule, text, QStringLiteral("第一行\n第二行\n第三行")),
        result(QStringLiteral("/r/c.docx"), rule, text, QStringLiteral("末行")),
    };
    return s;
}

} // namespace

ExtractResult result(const QString& path, const QString& rule, const QString& type,
                     ExtractContent content) {
    ExtractResult r;
    r.path = path;
    r.file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    r.rule_name = rule;
    r.rule_type = type;
    r.content = std::move(content);
    return r;
}

ImageRecord image_record(const QByteArray& data) {
    return ImageRecord{QStringLiteral("media/image1.png"), data, QStringLiteral("image/png")};
}

QByteArray encoded_image(int width, int height, const char* format, int dpi, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < width; ++x) {
        image.setPixel(x, x * height / width, qRgb(255, 255, 255));
    }
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

QByteArray tiny_gif() {
    static const unsigned char gif[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x2E, 0x86,
        0xAB, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

bool build_scenario(const std::string& name, Scenario* out) {
    if (name == "spill") {
        *out = spill();
    } else if (name == "mixed") {
        *out = mixed();
    } else if (name == "pictures") {
        *out = pictures();
    } else if (name == "limits") {
        *out = limits();
    } else if (name == "rows") {
        *out = rows();
    } else if (name == "empty") {
        *out = Scenario{};
    } else if (name == "summary_only") {
        *out = spill();
        out->include_detail = false;
    } else {
        return false;
    }
    return true;
}

} // namespace velmora::exportkit
