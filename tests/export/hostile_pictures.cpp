/*
 * Assembles PNG and JPEG streams by hand, so that no encoder ever has to hold the full image. For
 * the PNG, one row is compressed for all rows, its checksum is extended by arithmetic to the whole
 * image, and the parts are then framed as chunks. The JPEG needs no compressor, because its tables
 * turn the scan data into plain zero bytes.
 */
#include "hostile_pictures.h"

#include <string>

#include <zlib.h>

#include "docx_builder.h"

namespace velmora::exportkit {
namespace {

// PNG stores its integers, and zlib its Adler-32, with the highest byte first.
void put32(QByteArray& out, quint32 v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// The length counts the data alone, while the CRC covers the type and the data; an empty IEND thus
// has length 0 and a CRC over four bytes.
void chunk(QByteArray& out, const char* type, const QByteArray& data) {
    put32(out, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    put32(out, static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                          static_cast<uInt>(typed.size()))));
}

} // namespace

QByteArray png_bomb(int width, int height) {
    const QByteArray row(1 + 4 * width, '\0'); // filter byte "none", then black pixels
    const std::string deflated =
        testkit::deflate_raw(std::string(row.constData(), static_cast<std::size_t>(row.size())),
                             static_cast<std::size_t>(height));
    const uLong one =
        adler32(1, reinterpret_cast<const Bytef*>(row.constData()), static_cast<uInt>(row.size()));
    // 1 is the Adler-32 of no data; each step appends one more row's checksum without reading its
    // bytes again. At 20,000 × 20,000 that stands for 20,000 rows of 80,001 bytes.
    uLong adler = 1;
    for (int i = 0; i < height; ++i) {
        adler = adler32_combine(adler, one, row.size());
    }
    QByteArray idat("\x78\xDA", 2);
    idat += QByteArray::fromStdString(deflated);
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
    // Height precedes width, each in two bytes, so a side above 65,535 would lose its upper bits.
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
    // Two bits per block, rounded up to whole bytes: 64 × 64 pixels are 64 blocks, 128 bits, 16
    // bytes.
    const qint64 blocks = static_cast<qint64>(width / 8) * (height / 8);
    jpeg += QByteArray(static_cast<int>((blocks * 2 + 7) / 8), '\0');
    jpeg += QByteArray("\xFF\xD9", 2);
    return jpeg;
}

} // namespace velmora::exportkit
