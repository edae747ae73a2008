// Draws the window icon and writes it as a multi-size .ico: small sizes as 32-bit bitmaps,
// 256 px as PNG, the way Windows' own icons are stored.
//
//   make_icon OUT.ico [PREVIEW.png]
//   make_icon --theme DIR NAME      DIR/16x16/apps/NAME.png ... DIR/256x256/apps/NAME.png, for a
//                                   desktop's icon theme (hicolor)
//
// The drawing is a white document on the brand blue with a green spreadsheet badge: Word in,
// Excel out.

#include <cstdint>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>

namespace {

// 256 has to stay the largest size: the preview sheet is 256 + 16 pixels high, and the directory's
// one-byte width and height can express nothing bigger.
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Draws on a fixed 256 by 256 grid that the painter scales to the wanted size, so every coordinate
// below is in grid units. At 16 px one pixel covers 16 units. Shapes are painted back to front:
// tile, page, text lines, badge.
QImage draw_icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    // At 16 and 24 px fine detail would blur away, so these sizes get fewer and thicker strokes.
    const bool tiny = size <= 24;

    // Tile.
    QLinearGradient tile(0, 8, 0, 248);
    tile.setColorAt(0, QColor(0x3F, 0xA3, 0xCC));
    tile.setColorAt(1, QColor(0x1F, 0x6E, 0x8E));
    // No outlines from here on; this holds for each shape until the grid pen is set for the badge.
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);

    // Document with a folded corner.
    const qreal left = 52, top = 34, right = 168, bottom = 214, fold = 36;
    QPainterPath page;
    page.moveTo(left + 10, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom - 10);
    page.quadTo(right, bottom, right - 10, bottom);
    page.lineTo(left + 10, bottom);
    page.quadTo(left, bottom, left, bottom - 10);
    page.lineTo(left, top + 10);
    page.quadTo(left, top, left + 10, top);
    // A faint black copy shifted down 5 units makes the shadow. It must be painted before the
    // page, which then covers all but its lower edge.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawPath(page.translated(0, 5));
    p.setBrush(Qt::white);
    p.drawPath(page);
    QPainterPath corner;
    // The flap fills the notch that the page outline cuts from its top right corner; closing the
    // path runs back along the same diagonal, from (168, 70) to (132, 34).
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold - 6);
    corner.quadTo(right - fold, top + fold, right - fold + 6, top + fold);
    corner.lineTo(right, top + fold);
    corner.closeSubpath();
    p.setBrush(QColor(0xC9, 0xE2, 0xEE));
    p.drawPath(corner);

    // Text lines on the page.
    p.setBrush(QColor(0x2E, 0x86, 0xAB));
    const qreal line_height = tiny ? 18 : 12;
    const qreal widths[] = {70, 92, 80, 56};
    const int line_count = tiny ? 2 : 4;
    for (int i = 0; i < line_count; ++i) {
        // Tops fall at 90, 116, 142 and 168, or at 90 and 124 when tiny. The badge is painted
        // later and hides whatever reaches under it.
        const qreal y = 90 + i * (tiny ? 34 : 26);
        p.drawRoundedRect(QRectF(left + 18, y, tiny ? 60 : widths[i], line_height), 5, 5);
    }

    // Spreadsheet badge.
    const QRectF badge(128, 124, 108, 108);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(badge.translated(0, 5), 22, 22);
    p.setBrush(QColor(0x27, 0xAE, 0x60));
    p.drawRoundedRect(badge, 22, 22);
    QPen grid(Qt::white);
    // The width is in grid units too: 14 comes to about 0.9 px at 16 px, where 9 would be little
    // more than half a pixel.
    grid.setWidthF(tiny ? 14 : 9);
    grid.setCapStyle(Qt::RoundCap);
    p.setPen(grid);
    p.setBrush(Qt::NoBrush);
    const QRectF cells = badge.adjusted(24, 24, -24, -24);
    p.drawRect(cells);
    p.drawLine(QPointF(cells.center().x(), cells.top()),
               QPointF(cells.center().x(), cells.bottom()));
    p.drawLine(QPointF(cells.left(), cells.center().y()),
               QPointF(cells.right(), cells.center().y()));
    p.end();
    // Painting used premultiplied colour; dib_entry reads raw pixels and needs plain colour values
    // with separate alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Both writers emit the low byte first, the order .ico and DIB fields use, whatever the host's
// byte order: put32 of 0x12345678 gives 78 56 34 12.
void put16(QByteArray& out, unsigned v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}
void put32(QByteArray& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 32-bit DIB as stored in .ico: header with doubled height, BGRA rows bottom-up, then the
// 1-bit AND mask (set where the pixel is fully transparent, for renderers that ignore alpha).
QByteArray dib_entry(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    // Mask rows take one bit per pixel and are padded to 4 bytes: 16 px gives 4 bytes, 48 px gives
    // 8.
    const int mask_stride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    put32(out, static_cast<std::uint32_t>(h * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    // Size of the pixels and the mask together, without the 40-byte header: 16 * 16 * 4 + 4 * 16 =
    // 1088 for the 16 px image.
    put32(out, static_cast<std::uint32_t>(w * h * 4 + mask_stride * h));
    for (int i = 0; i < 4; ++i) {
        put32(out, 0);
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(static_cast<char>(qBlue(row[x])));
            out.append(static_cast<char>(qGreen(row[x])));
            out.append(static_cast<char>(qRed(row[x])));
            out.append(static_cast<char>(qAlpha(row[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray bits(mask_stride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) == 0) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.append(bits);
    }
    return out;
}

QByteArray png_entry(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Stops at the first size that fails and returns 1; the smaller sizes already written stay on
// disk.
int write_theme(const QString& dir, const QString& name) {
    for (int size : kSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(size);
        const QString path = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!QDir().mkpath(folder) || !draw_icon(size).save(path, "PNG")) {
            QTextStream(stderr) << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--theme") {
        return write_theme(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc < 2) {
        QTextStream(stderr)
            << "usage: make_icon OUT.ico [PREVIEW.png] | make_icon --theme DIR NAME\n";
        return 2;
    }
    // images and entries run in parallel: the directory takes its dimensions from one and its byte
    // counts from the other, and the preview reuses the drawings.
    std::vector<QImage> images;
    std::vector<QByteArray> entries;
    for (int size : kSizes) {
        images.push_back(draw_icon(size));
        entries.push_back(size >= 256 ? png_entry(images.back()) : dib_entry(images.back()));
    }

    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, static_cast<unsigned>(entries.size()));
    // Image data starts after the 6-byte header and one 16-byte directory record per image: 6 + 16
    // * 7 = 118. The first bitmap takes 40 + 1088 = 1128 bytes, so the second starts at 1246.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int size = images[i].width();
        // A zero byte stands for 256, which does not fit in the field.
        ico.append(static_cast<char>(size >= 256 ? 0 : size));
        ico.append(static_cast<char>(size >= 256 ? 0 : size));
        ico.append('\0');
        ico.append('\0');
        put16(ico, 1);
        put16(ico, 32);
        put32(ico, static_cast<std::uint32_t>(entries[i].size()));
        put32(ico, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    // Must follow the order of the directory loop, since the offsets were summed in that order.
    for (const QByteArray& e : entries) {
        ico.append(e);
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size()) {
        QTextStream(stderr) << "cannot write " << out.fileName() << "\n";
        return 1;
    }

    if (argc > 2) {
        // Every size side by side on white, to look at.
        int width = 8;
        // An 8-pixel gap on the left and after each image: 8 + 568 + 7 * 8 = 632 for the present
        // sizes.
        for (const QImage& img : images) {
            width += img.width() + 8;
        }
        QImage sheet(width, 256 + 16, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        int x = 8;
        for (const QImage& img : images) {
            p.drawImage(x, 8, img);
            x += img.width() + 8;
        }
        p.end();
        // The icon is already on disk here, so a failed preview returns 1 but leaves the .ico in
        // place.
        if (!sheet.save(QString::fromLocal8Bit(argv[2]))) {
            return 1;
        }
    }
    return 0;
}
