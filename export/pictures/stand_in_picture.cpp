// Stand-in pictures for libxlsxwriter: the smallest files of each format whose header it reads
// as 120 × 90 pixels at 96 DPI, so that the extent it writes is the display size.

#include <set>

#include <zlib.h>

#include <xlsxwriter.h>

#include <QFile>

#include "native_path.h"
#include "pictures.h"
#include "sheet_grid.h"

namespace velmora::xlsx {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;

void be32(QByteArray& out, quint32 v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}
void be16(QByteArray& out, quint16 v) {
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}
void le16(QByteArray& out, quint16 v) {
    out += static_cast<char>(v);
    out += static_cast<char>(v >> 8);
}
void le32(QByteArray& out, quint32 v) {
    le16(out, static_cast<quint16>(v));
    le16(out, static_cast<quint16>(v >> 16));
}

void png_chunk(QByteArray& out, const char* type, const QByteArray& data) {
    be32(out, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    be32(out, static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                         static_cast<uInt>(typed.size()))));
}

// No pHYs chunk: libxlsxwriter then takes 96 DPI.
QByteArray png() {
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    be32(ihdr, kWidth);
    be32(ihdr, kHeight);
    ihdr += QByteArray("\x01\x00\x00\x00\x00", 5); // 1-bit grey, no interlace
    png_chunk(out, "IHDR", ihdr);
    const QByteArray rows(kHeight * (1 + kWidth / 8), '\0');
    png_chunk(out, "IDAT", qCompress(rows).mid(4)); // qCompress puts a length before the stream
    png_chunk(out, "IEND", {});
    return out;
}

// SOI, a baseline frame header and the start of a scan: all that libxlsxwriter reads; no
// JFIF density, so 96 DPI.
QByteArray jpeg() {
    QByteArray out("\xFF\xD8", 2);
    out += QByteArray("\xFF\xC0", 2);
    be16(out, 11);
    out += '\x08';
    be16(out, kHeight);
    be16(out, kWidth);
    out += QByteArray("\x01\x01\x11\x00", 4); // one grey component
    out += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    out += QByteArray("\x00\xFF\xD9", 3);
    return out;
}

QByteArray gif() {
    QByteArray out("GIF89a", 6);
    le16(out, kWidth);
    le16(out, kHeight);
    out += QByteArray("\x80\x00\x00", 3); // a global table of two colours
    out += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
    out += QByteArray("\x2C\x00\x00\x00\x00", 5);
    le16(out, kWidth);
    le16(out, kHeight);
    out += QByteArray("\x00\x02\x02\x44\x01\x00\x3B", 7);
    return out;
}

QByteArray bmp() {
    QByteArray out("BM", 2);
    le32(out, 14 + 40);
    le32(out, 0);
    le32(out, 14 + 40);
    le32(out, 40);
    le32(out, kWidth);
    le32(out, kHeight);
    le16(out, 1);
    le16(out, 1);
    out += QByteArray(24, '\0');
    return out;
}

} // namespace

const QByteArray& stand_in_picture(PictureFormat format) {
    static const QByteArray stand_ins[] = {png(), jpeg(), gif(), bmp()};
    switch (format) {
    case PictureFormat::Jpeg:
        return stand_ins[1];
    case PictureFormat::Gif:
        return stand_ins[2];
    case PictureFormat::Bmp:
        return stand_ins[3];
    case PictureFormat::Png:
    case PictureFormat::Emf: // libxlsxwriter reads no metafile
    case PictureFormat::Wmf:
        break;
    }
    return stand_ins[0];
}

StandInFiles::StandInFiles(const QString& folder)
    : folder_(folder) {}

const QByteArray& StandInFiles::file(PictureFormat format) {
    const QByteArray& bytes = stand_in_picture(format);
    QByteArray& name = files_[picture_extension(format)];
    if (name.isEmpty()) {
        const QString path =
            folder_ + QStringLiteral("/stand-in.") + QLatin1String(picture_extension(format));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            out.write(bytes) == bytes.size() && out.flush()) {
            name = native_path(path);
        }
    }
    return name;
}

// The stand-in, at 96 DPI and 120 × 90 pixels: the extent libxlsxwriter writes is the display
// size. It moves and sizes with its cell, so the anchor carries no editAs.
lxw_error insert_stand_in(lxw_worksheet* ws, int row, int col, PictureFormat format,
                          StandInFiles& stand_ins) {
    lxw_image_options options{};
    options.x_scale = 1;
    options.y_scale = 1;
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    char no_description[] = "";
    options.description = no_description;
    const QByteArray& file = stand_ins.file(format);
    if (file.isEmpty()) {
        return LXW_ERROR_CREATING_TMPFILE;
    }
    return worksheet_insert_image_opt(ws, static_cast<lxw_row_t>(row - 1),
                                      static_cast<lxw_col_t>(col - 1), file.constData(), &options);
}

lxw_error insert_stand_ins(lxw_worksheet* ws, const SheetGrid& sheet, StandInFiles& stand_ins) {
    std::set<PictureFormat> given;
    for (const PicturePlacement& p : sheet.pictures()) {
        if (!given.insert(p.picture->format).second) {
            continue;
        }
        if (const lxw_error e = insert_stand_in(ws, p.row, p.col, p.picture->format, stand_ins);
            e != LXW_NO_ERROR) {
            return e;
        }
    }
    return LXW_NO_ERROR;
}

} // namespace velmora::xlsx
