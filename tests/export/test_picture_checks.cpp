// The picture checks that take the place of decoding in full: built PNGs, sound and broken in
// each way a decoder meets, give the verdict libpng gives (through Qt) without pixels being
// made; a JPEG decoded at an eighth of its size gives the verdict of its decoding at full size.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include "pictures/pictures.h"

using namespace velmora;

namespace {

// Builds PNG and JPEG files in memory, damages them in chosen places and compares the verdicts of
// the picture checks with what Qt decodes from the same bytes. The PNG helpers stack: big-endian
// numbers go into chunks, chunks into a header, and the header with image data into a picture.
// JPEGs come from Qt's writer or are laid out by hand where restart markers are needed. Most
// tables are judged twice, by the check and by QImage::fromData, so a difference between the two
// shows even where no expected value is written down.
void be32(QByteArray& out, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

// The length counts the data alone, while the CRC covers the four type letters and the data. With
// good_crc false one bit of the CRC is flipped, so the checksum is the only thing wrong with the
// chunk.
QByteArray chunk(const char* type, const QByteArray& data, bool good_crc = true) {
    QByteArray out;
    be32(out, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    const auto crc = static_cast<quint32>(crc32(
        0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size())));
    be32(out, good_crc ? crc : crc ^ 1u);
    return out;
}

QByteArray header(quint32 width, quint32 height, int depth, int colour, int interlace = 0) {
    QByteArray ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr += static_cast<char>(depth);
    ihdr += static_cast<char>(colour);
    // The compression method and the filter method, both 0, the only values PNG defines. With them
    // the data comes to 13 bytes: 8 for the sides and 5 single ones.
    ihdr += '\0';
    ihdr += '\0';
    ihdr += static_cast<char>(interlace);
    return chunk("IHDR", ihdr);
}

QByteArray zlib(const QByteArray& raw) {
    return qCompress(raw).mid(4); // qCompress puts the length before the zlib stream
}

// Rows of `row_bytes` pixel bytes, each after the filter byte `filter` (0: none).
QByteArray rows(int count, int row_bytes, char filter = 0) {
    // The pixel bytes follow from row and column, so every run builds the same picture: row 0
    // starts 0, 7, 14 and row 1 starts 31, 38, 45.
    QByteArray raw;
    for (int r = 0; r < count; ++r) {
        raw += filter;
        for (int b = 0; b < row_bytes; ++b) {
            raw += static_cast<char>((r * 31 + b * 7) & 0xFF);
        }
    }
    return raw;
}

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// A 5 × 3 RGB picture from its parts.
QByteArray rgb(const QByteArray& idat_chunks, const QByteArray& before = {},
               const QByteArray& after = chunk("IEND", {})) {
    // Extra chunks go between the header and the image data. An empty last argument leaves out
    // IEND, which makes a file cut before its end.
    return kSignature + header(5, 3, 8, 2) + before + idat_chunks + after;
}

TEST(PngCheck, GivesLibpngsVerdictWithoutMakingPixels) {
    // Five RGB pixels take 15 bytes, so with the filter bytes the three rows are 48 bytes before
    // compression.
    const QByteArray data = zlib(rows(3, 15));
    QByteArray broken_stream = data;
    broken_stream[data.size() / 2] = static_cast<char>(broken_stream[data.size() / 2] ^ 0x55);
    QByteArray wrong_checksum = data;
    // A zlib stream ends with its Adler-32 checksum, so every row still inflates and only the
    // final comparison fails.
    wrong_checksum[data.size() - 1] = static_cast<char>(wrong_checksum[data.size() - 1] ^ 1);
    // The rows as a block of their own, then a block type that does not exist.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 6), Z_OK);
    const QByteArray raw = rows(3, 15);
    QByteArray broken_after_rows(256, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(broken_after_rows.data());
    z.avail_out = static_cast<uInt>(broken_after_rows.size());
    // A full flush writes out all the rows and stops at a byte boundary without a final block, so
    // the bytes added below are read as the start of the next block.
    ASSERT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    broken_after_rows.resize(static_cast<int>(z.total_out));
    deflateEnd(&z);
    // The low three bits of 0x07 are all ones: the final-block flag, then block type 3, which
    // deflate reserves. The error comes only after every row has been delivered.
    broken_after_rows += QByteArray("\x07\x00\x00\x00\x00", 5);
    // Adam7 passes of a 13 × 7 one-bit grey picture: widths 2 2 4 3 7 6 13 (1 or 2 bytes),
    // heights 1 1 1 2 2 4 3.
    QByteArray adam7;
    // In the first six passes a row fits in one byte, in the last it takes two. With filter bytes
    // that is 11 rows of 2 bytes and 3 rows of 3, 31 in all. The short variant loses only the last
    // two bytes, the pixels of the final row.
    for (const int pass_rows : {1, 1, 1, 2, 2, 4}) {
        adam7 += rows(pass_rows, 1);
    }
    adam7 += rows(3, 2);
    // The field whole is the verdict expected of both the check and libpng. An upper-case first
    // letter marks a chunk as critical, so unknown ABCD refuses the picture and abCD does not;
    // likewise a bad CRC counts on IDAT but not on tEXt. Filter types run from 0 to 4, hence 5 as
    // the wrong one. Surplus rows or a later IDAT do no harm once the picture has its data. The
    // palette has two colours, yet indices such as 14 and 31 still pass.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool whole;
    } const cases[] = {
        {"sound", rgb(chunk("IDAT", data)), true},
        {"data split over three chunks",
         rgb(chunk("IDAT", data.left(5)) + chunk("IDAT", data.mid(5, 7)) +
             chunk("IDAT", data.mid(12))),
         true},
        {"interlaced",
         kSignature + header(13, 7, 1, 0, 1) + chunk("IDAT", zlib(adam7)) + chunk("IEND", {}),
         true},
        {"interlaced, a pass short",
         kSignature + header(13, 7, 1, 0, 1) + chunk("IDAT", zlib(adam7.left(adam7.size() - 2))) +
             chunk("IEND", {}),
         false},
        {"palette",
         kSignature + header(4, 2, 8, 3) + chunk("PLTE", QByteArray(6, '\x40')) +
             chunk("IDAT", zlib(rows(2, 4, 0).replace('\x07', '\x01'))) + chunk("IEND", {}),
         true},
        {"palette missing",
         kSignature + header(4, 2, 8, 3) + chunk("IDAT", zlib(rows(2, 4))) + chunk("IEND", {}),
         false},
        {"a bad checksum on the data", rgb(chunk("IDAT", data, false)), false},
        {"a bad checksum on a comment", rgb(chunk("IDAT", data), chunk("tEXt", "a\0b", false)),
         true},
        {"a filter that does not exist", rgb(chunk("IDAT", zlib(rows(3, 15, 5)))), false},
        {"a row short", rgb(chunk("IDAT", zlib(rows(3, 15).chopped(15)))), false},
        {"a row too many", rgb(chunk("IDAT", zlib(rows(4, 15)))), true},
        {"a broken stream", rgb(chunk("IDAT", broken_stream)), false},
        {"a wrong checksum after every row", rgb(chunk("IDAT", wrong_checksum)), false},
        {"a broken block after every row", rgb(chunk("IDAT", broken_after_rows)), false},
        {"cut before the end", rgb(chunk("IDAT", data), {}, {}), false},
        {"cut inside a chunk", rgb(chunk("IDAT", data)).chopped(6), false},
        {"a bit depth RGB does not have",
         kSignature + header(5, 3, 4, 2) + chunk("IDAT", zlib(rows(3, 8))) + chunk("IEND", {}),
         false},
        {"no side",
         kSignature + header(0, 3, 8, 2) + chunk("IDAT", zlib(rows(3, 0))) + chunk("IEND", {}),
         false},
        {"an unknown critical chunk", rgb(chunk("IDAT", data), chunk("ABCD", "x")), false},
        {"an unknown ancillary chunk", rgb(chunk("IDAT", data), chunk("abCD", "x")), true},
        {"the data cut by another chunk",
         rgb(chunk("IDAT", data.left(6)) + chunk("tEXt", "a\0b") + chunk("IDAT", data.mid(6))),
         false},
        {"data after the picture's data",
         rgb(chunk("IDAT", data) + chunk("tEXt", "a\0b") + chunk("IDAT", zlib(rows(1, 15)))), true},
        {"no data", rgb({}), false},
        {"the header twice", rgb(header(5, 3, 8, 2) + chunk("IDAT", data)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSize size;
        EXPECT_EQ(xlsx::png_is_whole(c.bytes, &size), c.whole);
        EXPECT_EQ(!QImage::fromData(c.bytes, "PNG").isNull(), c.whole) << "libpng's verdict";
        // The size is compared only for whole pictures; nothing is asked of it after a refusal.
        if (c.whole) {
            EXPECT_EQ(size, QImage::fromData(c.bytes, "PNG").size());
        }
    }
}

// Image data beyond what is inflated at once takes the streamed way, to the same verdicts.
TEST(PngCheck, LargeImageDataGivesTheSameVerdicts) {
    const int width = 1600;
    const int height = 1900; // 9 MB of RGB rows
    // Each row is 4801 bytes with its filter byte, so the raw data is 9121900 bytes.
    const QByteArray raw = rows(height, width * 3);
    const QByteArray data = zlib(raw);
    QByteArray bad_filter = raw;
    // The filter byte of the last row, at 4801 * 1899. Every row before it is good, so the check
    // has to follow the rows to the very end to find it.
    bad_filter[(width * 3 + 1) * (height - 1)] = 9;
    const auto picture = [&](const QByteArray& idat) {
        return kSignature + header(width, height, 8, 2) + chunk("IDAT", idat) + chunk("IEND", {});
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        bool whole;
    } const cases[] = {
        {"sound", picture(data), true},
        {"split over two chunks",
         kSignature + header(width, height, 8, 2) + chunk("IDAT", data.left(1000)) +
             chunk("IDAT", data.mid(1000)) + chunk("IEND", {}),
         true},
        {"a row short", picture(zlib(raw.chopped(width * 3 + 1))), false},
        {"a filter that does not exist in the last row", picture(zlib(bad_filter)), false},
        {"a wrong checksum", picture(data.chopped(1) + static_cast<char>(data.back() ^ 1)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSize size;
        EXPECT_EQ(xlsx::png_is_whole(c.bytes, &size), c.whole);
        EXPECT_EQ(!QImage::fromData(c.bytes, "PNG").isNull(), c.whole) << "libpng's verdict";
        if (c.whole) {
            EXPECT_EQ(size, QSize(width, height));
        }
    }
}

// A computed pattern, so the same size gives the same picture on each call. The tests below look
// for baseline markers such as FF C0 in the result, so it must not be written progressively.
QByteArray jpeg_of(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x ^ y) % 256));
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return out;
}

TEST(JpegCheck, AnEighthOfTheSizeRefusesWhatTheWholeRefuses) {
    const QByteArray jpeg = jpeg_of(64, 40);
    // Each search finds the first marker of its kind: start of scan, Huffman table, baseline
    // frame. A missing one gives -1, which the assertions below catch before the offsets are used
    // for writing.
    const int scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    const int tables = jpeg.indexOf(QByteArray("\xFF\xC4", 2));
    const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(scan, 0);
    ASSERT_GT(tables, 0);
    ASSERT_GT(frame, 0);
    QByteArray no_tables = jpeg;
    // The segment's length field stays valid, so a reader can step over the comment and go on to
    // the next marker.
    no_tables[tables + 1] = '\xFE'; // the Huffman tables become a comment
    QByteArray bad_frame = jpeg;
    // Counted from the marker: two bytes of marker, two of length, one of precision, then height
    // at 5 and 6, width at 7 and 8, and the component count at 9.
    bad_frame[frame + 9] = '\x09'; // nine components
    QByteArray zero_height = jpeg;
    zero_height[frame + 5] = zero_height[frame + 6] = '\0';
    // No expected verdict is listed here: Qt's decoding of the same bytes supplies it.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"sound", jpeg},
        {"cut in the image data", jpeg.left(scan + 40)},
        {"cut before the image data", jpeg.left(scan)},
        {"no Huffman tables", no_tables},
        {"a frame of nine components", bad_frame},
        {"no height", zero_height},
        {"only the start marker", jpeg.left(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray stored;
        xlsx::PictureFormat format{};
        ::testing::internal::CaptureStderr();
        // Only the verdict is compared; the stored bytes and the format are not looked at. What
        // the decoder prints about broken input is captured around the call and dropped.
        const bool kept = xlsx::picture_bytes_to_store(c.bytes, &stored, &format);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(kept, !QImage::fromData(c.bytes, "JPEG").isNull());
    }
}


// The JPEG written progressively, in several scans.
QByteArray progressive_jpeg_of(int width, int height) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // This has to be set before write, which produces the file in one go.
    writer.setProgressiveScanWrite(true);
    writer.write(QImage::fromData(jpeg_of(width, height), "JPEG"));
    return out;
}

// A grey JPEG with a restart marker after every four blocks: one quantisation table of ones,
// Huffman tables of one code each, "0", so that each block is two zero bits and each interval
// one byte.
QByteArray restart_jpeg(int width, int height) {
    QByteArray jpeg("\xFF\xD8", 2);
    // The length 0x43 is 67: two bytes for itself, one for the table number and 64 values.
    jpeg += QByteArray("\xFF\xDB\x00\x43\x00", 5) + QByteArray(64, '\x01');
    QByteArray frame("\xFF\xC0\x00\x0B\x08", 5);
    // The frame header holds the height before the width, each with its high byte first.
    for (const int side : {height, width}) {
        frame += static_cast<char>(side >> 8);
        frame += static_cast<char>(side);
    }
    jpeg += frame + QByteArray("\x01\x01\x11\x00", 4);
    // Class 0x00 is the DC table and 0x10 the AC table. Each has one code of one bit and none of
    // the 15 longer lengths, and its symbol 0 means no change for DC and end of block for AC.
    for (const char table_class : {'\x00', '\x10'}) {
        jpeg += QByteArray("\xFF\xC4\x00\x14", 4) + table_class + '\x01' + QByteArray(15, '\0') +
                '\0';
    }
    jpeg += QByteArray("\xFF\xDD\x00\x04\x00\x04", 6);
    jpeg += QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    // The sides must be multiples of 8 and the number of blocks a multiple of 4, or the last
    // blocks would have no data. For 64 by 32 that is 8 * 4 = 32 blocks in 8 intervals.
    const int intervals = (width / 8) * (height / 8) / 4;
    for (int i = 0; i < intervals; ++i) {
        jpeg += '\0';
        // Markers stand between intervals, not after the last, and their numbers run from D0 to D7
        // and round again. Eight intervals use D0 to D6.
        if (i + 1 < intervals) {
            jpeg += '\xFF';
            jpeg += static_cast<char>(0xD0 + i % 8);
        }
    }
    return jpeg + QByteArray("\xFF\xD9", 2);
}

TEST(JpegCheck, OnlyASingleScanThatRunsToTheEndIsJudgedByItsHeaders) {
    const QByteArray baseline = jpeg_of(64, 40);
    const QByteArray restarts = restart_jpeg(64, 32);
    // The hand-made file must decode in Qt first, or the answer about its scan would say nothing
    // about real pictures.
    ASSERT_FALSE(QImage::fromData(restarts, "JPEG").isNull());
    EXPECT_TRUE(xlsx::jpeg_scan_runs_to_end(baseline));
    EXPECT_TRUE(xlsx::jpeg_scan_runs_to_end(restarts));
    EXPECT_TRUE(xlsx::jpeg_scan_runs_to_end(baseline.chopped(30))) << "the decoder ends it";
    EXPECT_FALSE(xlsx::jpeg_scan_runs_to_end(progressive_jpeg_of(64, 40)));
    QByteArray table_after = baseline;
    // An empty comment segment, its length of 2 counting only itself, goes in just before the
    // two-byte end marker. The scan is then followed by something other than the end.
    table_after.insert(baseline.size() - 2, QByteArray("\xFF\xFE\x00\x02", 4));
    EXPECT_FALSE(xlsx::jpeg_scan_runs_to_end(table_after)) << "a marker the decoder reads";
}

// Whatever is done to a JPEG's bytes, it is kept exactly when Qt decodes it in full: cut
// anywhere, a byte changed anywhere, a marker put anywhere, in a plain, a progressive and a
// restart-marked JPEG.
TEST(JpegCheck, KeepsExactlyWhatDecodesWholeWhateverIsDoneToIt) {
    const struct {
        const char* name;
        QByteArray bytes;
    } sources[] = {
        {"baseline", jpeg_of(64, 40)},
        {"progressive", progressive_jpeg_of(64, 40)},
        {"restart markers", restart_jpeg(64, 32)},
    };
    // Each value is used twice: written over a byte, and inserted behind an FF so that the pair
    // reads as a marker.
    const char values[] = {'\xFF', '\x00', '\xD9', '\xC4', '\xDA', '\x05', '\xD3', '\x01', '\xFE'};
    ::testing::internal::CaptureStderr();
    for (const auto& source : sources) {
        const QByteArray& jpeg = source.bytes;
        std::vector<std::pair<std::string, QByteArray>> variants;
        // Around 50 positions spread over the file, however long it is. The restart JPEG has 168
        // bytes, so the step is 3 and 56 positions give 19 variants each. Starting at 2 keeps the
        // start marker intact.
        const int step = std::max(1, static_cast<int>(jpeg.size() / 48));
        for (int at = 2; at < jpeg.size(); at += step) {
            const std::string where = " at " + std::to_string(at);
            variants.emplace_back("cut" + where, jpeg.left(at));
            for (const char v : values) {
                QByteArray changed = jpeg;
                // The byte may already have this value; the variant is then the unchanged picture,
                // and the comparison still holds.
                changed[at] = v;
                variants.emplace_back("byte " + std::to_string(static_cast<unsigned char>(v)) + where,
                                      changed);
                variants.emplace_back(
                    "marker " + std::to_string(static_cast<unsigned char>(v)) + where,
                    QByteArray(jpeg).insert(at, QByteArray("\xFF", 1) + v));
            }
        }
        variants.emplace_back("bytes after the end", jpeg + QByteArray("\xFF\xC4\x00\x02xyz", 7));
        variants.emplace_back("no end", jpeg.chopped(2));
        for (const auto& [name, bytes] : variants) {
            SCOPED_TRACE(std::string(source.name) + ", " + name);
            QByteArray stored;
            xlsx::PictureFormat format{};
            // Both sides judge the same bytes, so a variant that happens to stay decodable must be
            // kept, just as a broken one must be refused.
            EXPECT_EQ(xlsx::picture_bytes_to_store(bytes, &stored, &format),
                      !QImage::fromData(bytes, "JPEG").isNull());
        }
    }
    ::testing::internal::GetCapturedStderr();
}

} // namespace
