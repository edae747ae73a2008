// Checks of a picture's structure against its own bytes, for the formats whose decoders (or the
// spreadsheet programs that draw them) take a broken file without saying so: a BMP whose rows
// lie past its end, a metafile whose records run out before its end record.

#include "pictures.h"

namespace velmora::xlsx {
namespace {

quint32 le32(const QByteArray& b, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return static_cast<quint32>(p[0]) | static_cast<quint32>(p[1]) << 8 |
           static_cast<quint32>(p[2]) << 16 | static_cast<quint32>(p[3]) << 24;
}
quint16 le16(const QByteArray& b, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return static_cast<quint16>(p[0] | p[1] << 8);
}

constexpr quint32 kEmrEof = 14;
constexpr qint64 kEmfHeader = 88;
constexpr qint64 kPlaceableHeader = 22;
constexpr qint64 kWmfHeader = 18;

// EMF: records of at least 8 bytes, each a whole number of 32-bit words, within the size the
// header gives, which is within the file, up to EMR_EOF.
bool emf_records_whole(const QByteArray& bytes) {
    const qint64 end = le32(bytes, 48); // nBytes
    if (end < kEmfHeader || end > bytes.size()) {
        return false;
    }
    qint64 at = 0;
    while (end - at >= 8) {
        const quint32 type = le32(bytes, at);
        const qint64 size = le32(bytes, at + 4);
        if (size < 8 || size % 4 != 0 || size > end - at) {
            return false;
        }
        if (type == kEmrEof) {
            return true;
        }
        at += size;
    }
    return false;
}

// WMF: records of at least three 16-bit words (size, function), within the file, up to the
// end record (function 0).
bool wmf_records_whole(const QByteArray& bytes) {
    qint64 at = le32(bytes, 0) == 0x9AC6CDD7u ? kPlaceableHeader : 0;
    at += static_cast<qint64>(le16(bytes, at + 2)) * 2; // the header's own size, 9 words
    if (at < kWmfHeader) {
        return false;
    }
    while (bytes.size() - at >= 6) {
        const qint64 size = static_cast<qint64>(le32(bytes, at)) * 2;
        const quint16 function = le16(bytes, at + 4);
        if (size < 6 || size > bytes.size() - at) {
            return false;
        }
        if (function == 0) {
            return true;
        }
        at += size;
    }
    return false;
}

// Run-length coded BMP rows (RLE8, RLE4): pairs and escapes up to the end-of-bitmap escape.
bool rle_whole(const QByteArray& bytes, qint64 at, bool four_bits) {
    const auto byte = [&bytes](qint64 i) {
        return static_cast<unsigned char>(bytes.at(static_cast<int>(i)));
    };
    while (bytes.size() - at >= 2) {
        const unsigned count = byte(at);
        const unsigned code = byte(at + 1);
        at += 2;
        if (count != 0 || code == 0) {
            continue; // a run, or the end of a line
        }
        if (code == 1) {
            return true; // the end of the bitmap
        }
        if (code == 2) {
            at += 2; // a move
            continue;
        }
        // `code` pixels as they are, padded to 16 bits.
        const qint64 data = four_bits ? (code + 1) / 2 : code;
        at += (data + 1) / 2 * 2;
    }
    return false;
}

} // namespace

bool metafile_is_whole(const QByteArray& bytes, PictureFormat format) {
    return format == PictureFormat::Emf ? emf_records_whole(bytes) : wmf_records_whole(bytes);
}

bool bmp_is_whole(const QByteArray& bytes) {
    constexpr qint64 kFileHeader = 14;
    if (bytes.size() < kFileHeader + 12 || !bytes.startsWith("BM")) {
        return false;
    }
    const qint64 info_size = le32(bytes, 14);
    const qint64 pixels_at = le32(bytes, 10);
    if (info_size < 12 || kFileHeader + info_size > bytes.size() ||
        pixels_at < kFileHeader + info_size || pixels_at >= bytes.size()) {
        return false;
    }
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (info_size == 12) { // OS/2's core header
        width = le16(bytes, 18);
        height = le16(bytes, 20);
        bits = le16(bytes, 24);
    } else if (info_size >= 40) {
        width = static_cast<qint32>(le32(bytes, 18));
        height = static_cast<qint32>(le32(bytes, 22));
        bits = le16(bytes, 28);
        compression = le32(bytes, 30);
    } else {
        return false;
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height == 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        return false;
    }
    enum : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };
    switch (compression) {
    case Rgb:
    case BitFields:
    case AlphaBitFields: {
        const qint64 row = (width * bits + 31) / 32 * 4;
        return height <= (bytes.size() - pixels_at) / row;
    }
    case Rle8:
        return bits == 8 && rle_whole(bytes, pixels_at, false);
    case Rle4:
        return bits == 4 && rle_whole(bytes, pixels_at, true);
    default:
        return false; // JPEG or PNG inside a BMP, which spreadsheet programs do not draw
    }
}

} // namespace velmora::xlsx
