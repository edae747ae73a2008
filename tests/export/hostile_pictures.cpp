#include "hostile_pictures.h"

#include <zlib.h>

namespace velmora::exportkit {
namespace {

void put32(QByteArray& out, quint32 v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(QByteArray& out, const char* type, const QByteArray& data) {
    put32(out, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    put32(out, static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                          static_cast<uInt>(typed.size()))));
}

// Raw deflate of `data` ended by a full flush: the bytes can follow themselves, since nothing
// after a full flush refers back.
QByteArray flushed_block(z_stream& zs, const QByteArray& data, int flush) {
    QByteArray out;
    char buffer[1 << 16];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        status = deflate(&zs, flush);
        out.append(buffer, static_cast<int>(sizeof buffer - zs.avail_out));
    } while (flush == Z_FINISH ? status != Z_STREAM_END : zs.avail_out == 0);
    return out;
}

} // namespace

QByteArray png_bomb(int width, int height) {
    const QByteArray row(1 + 4 * width, '\0'); // filter byte "none", then black pixels
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const QByteArray block = flushed_block(zs, row, Z_FULL_FLUSH);
    const QByteArray end = flushed_block(zs, QByteArray(), Z_FINISH);
    deflateEnd(&zs);
    const uLong one =
        adler32(1, reinterpret_cast<const Bytef*>(row.constData()), static_cast<uInt>(row.size()));
    uLong adler = 1;
    QByteArray idat("\x78\xDA", 2);
    idat.reserve(block.size() * height + 16);
    for (int i = 0; i < height; ++i) {
        idat += block;
        adler = adler32_combine(adler, one, row.size());
    }
    idat += end;
    put32(idat, static_cast<quint32>(adler));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, static_cast<quint32>(width));
    put32(header, static_cast<quint32>(height));
    header += QByteArray("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, plain
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", QByteArray());
    return png;
}

QByteArray flat_jpeg(int width, int height) {
    // One quantisation table of ones; Huffman tables that hold one code each, "0", for a DC
    // difference of 0 and for end-of-block: every 8 × 8 block is then two zero bits.
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray("\xFF\xDB\x00\x43\x00", 5) + QByteArray(64, '\x01');
    QByteArray frame("\xFF\xC0\x00\x0B\x08", 5);
    frame += static_cast<char>(height >> 8);
    frame += static_cast<char>(height);
    frame += static_cast<char>(width >> 8);
    frame += static_cast<char>(width);
    frame += QByteArray("\x01\x01\x11\x00", 4);
    jpeg += frame;
    for (const char table_class : {'\x00', '\x10'}) {
        QByteArray dht("\xFF\xC4\x00\x14", 4);
        dht += table_class;
        dht += '\x01'; // one code of length 1
        dht += QByteArray(15, '\0');
        dht += '\0'; // the symbol: DC category 0, or AC end-of-block
        jpeg += dht;
    }
    jpeg += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    const qint64 blocks = static_cast<qint64>(width / 8) * (height / 8);
    jpeg += QByteArray(static_cast<int>((blocks * 2 + 7) / 8), '\0');
    jpeg += QByteArray("\xFF\xD9", 2);
    return jpeg;
}

} // namespace velmora::exportkit
