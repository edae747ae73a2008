// Pictures larger than the workbook's picture size, made smaller: a phone's photograph of
// 4032 × 3024 pixels and 5 MB is shown at 120 × 90 in its cell, and stored at 1280 pixels on
// its long side it takes a tenth of the bytes.

#include <algorithm>
#include <unordered_set>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "pictures.h"

namespace velmora::xlsx {
namespace {

// Quality 85: no loss a person sees in a photograph at the stored size, a third of the bytes
// of quality 95.
constexpr int kJpegQuality = 85;
// Line art, diagrams and screenshots have few colours; JPEG would blur their edges.
constexpr std::size_t kFewColours = 256;

bool has_transparency(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return false;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                return true;
            }
        }
    }
    return false;
}

// Stops at the first colour past the few: a photograph is told within its first rows.
bool has_few_colours(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::unordered_set<QRgb> seen;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        QRgb last = line[0] ^ 1u;
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != last) {
                last = line[x];
                seen.insert(last);
                if (seen.size() > kFewColours) {
                    return false;
                }
            }
        }
    }
    return true;
}

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) {
        return {};
    }
    return out;
}

} // namespace

bool is_larger_than(QSize size, int picture_size) {
    return picture_size > 0 && size.isValid() &&
           std::max(size.width(), size.height()) > picture_size;
}

QSize scaled_to(QSize size, int long_side) {
    const qint64 w = size.width();
    const qint64 h = size.height();
    const auto shorter = [long_side](qint64 side, qint64 longer) {
        return static_cast<int>(std::max<qint64>(1, (side * long_side + longer / 2) / longer));
    };
    return w >= h ? QSize(long_side, shorter(h, w)) : QSize(shorter(w, h), long_side);
}

QByteArray smaller_picture(QImageReader& reader, QSize size, bool from_jpeg, int picture_size,
                           PictureFormat* format) {
    // EXIF orientation is applied: the stored picture has none, nor any other metadata.
    reader.setAutoTransform(true);
    if (from_jpeg) {
        // libjpeg decodes at 1/2, 1/4 or 1/8 of the size, the least still as large as asked
        // for, and Qt's smooth (area-averaging) scaler makes the rest of the way.
        reader.setScaledSize(scaled_to(size, picture_size));
        const QImage image = reader.read();
        if (image.isNull()) {
            return {};
        }
        *format = PictureFormat::Jpeg;
        return encoded(image, "JPEG", kJpegQuality);
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    const bool keep_png = has_transparency(image) || has_few_colours(image);
    const QImage smaller = image.scaled(QSize(picture_size, picture_size), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation);
    *format = keep_png ? PictureFormat::Png : PictureFormat::Jpeg;
    return keep_png ? encoded(smaller, "PNG", -1) : encoded(smaller, "JPEG", kJpegQuality);
}

} // namespace velmora::xlsx
