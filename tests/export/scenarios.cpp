#include "scenarios.h"

#include <cmath>

#include <QBuffer>

namespace velmora::exportkit {
namespace {

ExtractContent table(QList<QStringList> rows) {
    return TableRecord{std::move(rows)};
}

// The example of the summary sheet's layout: rules P (text), T (whole table; 3 rows of 2 cells
// in a.docx, no rows in b.docx) and V (text).
Scenario spill() {
    Scenario s;
    const QString a = QStringLiteral("/docs/a.docx");
    const QString b = QStringLiteral("/docs/b.docx");
    const RuleType text = RuleType::KEYWORD_AFTER;
    const RuleType whole = RuleType::TABLE;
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
    const RuleType text = RuleType::KEYWORD_AFTER;
    const RuleType row = RuleType::ROW;
    const RuleType whole = RuleType::TABLE;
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
    const RuleType image = RuleType::IMAGE;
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
    const RuleType text = RuleType::KEYWORD_AFTER;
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
        result(doc, QStringLiteral("wide"), RuleType::TABLE, table({wide_row})),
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
    const RuleType text = RuleType::KEYWORD_AFTER;
    s.results = {
        result(QStringLiteral("/r/a.docx"), rule, RuleType::IMAGE, image_record(s.pictures["red"])),
        result(QStringLiteral("/r/b.docx"), rule, text, QStringLiteral("第一行\n第二行\n第三行")),
        result(QStringLiteral("/r/c.docx"), rule, text, QStringLiteral("末行")),
    };
    return s;
}

// Windows metafiles, kept as they are: an EMF and two WMFs (placeable, standard) in one row.
Scenario metafiles();

} // namespace

ExtractResult result(const QString& path, const QString& rule, RuleType type,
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

namespace {

void le16(QByteArray& out, quint16 v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void le32(QByteArray& out, quint32 v) {
    le16(out, static_cast<quint16>(v & 0xFFFF));
    le16(out, static_cast<quint16>(v >> 16));
}
// A COLORREF: 0x00BBGGRR.
quint32 colorref(QRgb c) {
    return static_cast<quint32>(qRed(c)) | static_cast<quint32>(qGreen(c)) << 8 |
           static_cast<quint32>(qBlue(c)) << 16;
}

} // namespace

QByteArray emf_picture(QRgb colour) {
    QByteArray records;
    le32(records, 39); // EMR_CREATEBRUSHINDIRECT: brush 1, solid
    le32(records, 24);
    le32(records, 1);
    le32(records, 0);
    le32(records, colorref(colour));
    le32(records, 0);
    for (quint32 object : {1u, 0x80000008u}) { // EMR_SELECTOBJECT: the brush, then NULL_PEN
        le32(records, 37);
        le32(records, 12);
        le32(records, object);
    }
    le32(records, 43); // EMR_RECTANGLE
    le32(records, 24);
    for (quint32 v : {0u, 0u, 120u, 90u}) {
        le32(records, v);
    }
    le32(records, 14); // EMR_EOF
    le32(records, 20);
    le32(records, 0);
    le32(records, 16);
    le32(records, 20);

    QByteArray out;
    le32(out, 1); // EMR_HEADER
    le32(out, 88);
    for (quint32 v : {0u, 0u, 119u, 89u}) { // bounds, in pixels
        le32(out, v);
    }
    for (quint32 v : {0u, 0u, 3175u, 2381u}) { // frame, in 0.01 mm: 120 × 90 pixels at 96 DPI
        le32(out, v);
    }
    le32(out, 0x464D4520); // " EMF"
    le32(out, 0x10000);
    le32(out, static_cast<quint32>(88 + records.size()));
    le32(out, 6); // records
    le16(out, 2); // handles
    le16(out, 0);
    le32(out, 0); // no description
    le32(out, 0);
    le32(out, 0);    // no palette
    le32(out, 1024); // the reference device: 1024 × 768 pixels at 96 DPI
    le32(out, 768);
    le32(out, 271);
    le32(out, 203);
    return out + records;
}

QByteArray wmf_picture(QRgb colour, bool placeable) {
    QByteArray records;
    const auto record = [&records](quint16 function, std::initializer_list<quint16> params) {
        le32(records, static_cast<quint32>(3 + params.size()));
        le16(records, function);
        for (quint16 p : params) {
            le16(records, p);
        }
    };
    const quint32 c = colorref(colour);
    record(0x020B, {0, 0});    // META_SETWINDOWORG: y, x
    record(0x020C, {90, 120}); // META_SETWINDOWEXT: y, x
    record(0x02FC, {0, static_cast<quint16>(c & 0xFFFF), static_cast<quint16>(c >> 16), 0});
    record(0x012D, {0});             // META_SELECTOBJECT: the brush
    record(0x02FA, {5, 0, 0, 0, 0}); // META_CREATEPENINDIRECT: PS_NULL
    record(0x012D, {1});             // META_SELECTOBJECT: the pen
    record(0x041B, {90, 120, 0, 0}); // META_RECTANGLE: bottom, right, top, left
    record(0x0000, {});              // META_EOF

    QByteArray header;
    le16(header, 1);      // in memory
    le16(header, 9);      // header words
    le16(header, 0x0300); // version
    le32(header, static_cast<quint32>((18 + records.size()) / 2));
    le16(header, 2); // objects
    le32(header, 8); // the longest record, in words
    le16(header, 0);
    if (!placeable) {
        return header + records;
    }
    QByteArray out;
    le32(out, 0x9AC6CDD7);
    le16(out, 0);
    for (quint16 v : {0, 0, 120, 90}) { // bounding box, in units of 1/96 inch
        le16(out, v);
    }
    le16(out, 96);
    le32(out, 0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2) {
        checksum ^= static_cast<quint16>(static_cast<unsigned char>(out[i]) |
                                         static_cast<unsigned char>(out[i + 1]) << 8);
    }
    le16(out, checksum);
    return out + header + records;
}

namespace {

Scenario metafiles() {
    Scenario s;
    s.pictures = {{"emf", emf_picture(0xFF00FF00)},
                  {"wmf", wmf_picture(0xFF0000FF, true)},
                  {"wmf_standard", wmf_picture(0xFFFF00FF, false)}};
    const RuleType image = RuleType::IMAGE;
    for (const auto& [name, bytes] : s.pictures) {
        s.results << result(QStringLiteral("/m/图表.docx"), QString::fromStdString(name), image,
                            image_record(bytes));
    }
    return s;
}

} // namespace

bool build_scenario(const std::string& name, Scenario* out) {
    if (name == "spill") {
        *out = spill();
    } else if (name == "mixed") {
        *out = mixed();
    } else if (name == "pictures") {
        *out = pictures();
    } else if (name == "limits") {
        *out = limits();
    } else if (name == "metafiles") {
        *out = metafiles();
    } else if (name == "rows") {
        *out = rows();
    } else if (name == "empty") {
        *out = Scenario{};
    } else if (name == "summary_only") {
        *out = spill();
        out->include_detail = false;
    } else if (name == "unread") {
        // One report read, two not: one gone, one damaged, in a folder with a space.
        const RuleType text = RuleType::KEYWORD_AFTER;
        out->results << result(QStringLiteral("/r/批次A/report_2.docx"), QStringLiteral("工程名称"),
                               text, QStringLiteral("一号楼"));
        out->unread << std::make_pair(QStringLiteral("/r/批次A/report_10.docx"),
                                      QStringLiteral("文件不存在"))
                    << std::make_pair(QStringLiteral("/r/批次 B/坏.docx"),
                                      QStringLiteral("文件已损坏或不是Word文档"));
    } else {
        return false;
    }
    return true;
}

} // namespace velmora::exportkit
