// Pictures that are small files and huge images: the check before a picture enters the
// workbook must not decode gigabytes of pixels.

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "hostile_pictures.h"
#include "pictures/pictures.h"
#include "scenarios.h"

using namespace velmora;
using velmora::xlsx::PictureFormat;

namespace {

TEST(HostilePictures, TheBuildersMakeReadablePictures) {
    const QImage png = QImage::fromData(exportkit::png_bomb(40, 30));
    EXPECT_EQ(png.size(), QSize(40, 30));
    EXPECT_EQ(png.pixel(39, 29), qRgba(0, 0, 0, 0));
    const QImage jpeg = QImage::fromData(exportkit::flat_jpeg(64, 48));
    EXPECT_EQ(jpeg.size(), QSize(64, 48));
    EXPECT_EQ(qGray(jpeg.pixel(63, 47)), 128);
}

// A 1.5 MB PNG of 20,000 × 20,000 pixels took 1.5 GB and ten seconds to check.
TEST(HostilePictures, APictureTooLargeToDecodeIsRefusedUndecoded) {
    QByteArray stored;
    PictureFormat format{};
    EXPECT_FALSE(xlsx::picture_bytes_to_store(exportkit::png_bomb(20000, 20000), &stored, &format));
    EXPECT_TRUE(xlsx::picture_bytes_to_store(exportkit::png_bomb(1000, 800), &stored, &format))
        << "a large picture within the budget is kept";
    EXPECT_EQ(format, PictureFormat::Png);
}

// A photograph from a camera of more than 134 megapixels is checked at an eighth of its size and
// kept as it is.
TEST(HostilePictures, AHugeJpegIsCheckedAtReducedSizeAndKept) {
    const QByteArray jpeg = exportkit::flat_jpeg(12000, 12000);
    QByteArray stored;
    PictureFormat format{};
    ASSERT_TRUE(xlsx::picture_bytes_to_store(jpeg, &stored, &format));
    EXPECT_EQ(format, PictureFormat::Jpeg);
    EXPECT_EQ(stored, jpeg);
    const QByteArray no_scan = jpeg.left(jpeg.indexOf(QByteArray("\xFF\xDA", 2)));
    EXPECT_FALSE(xlsx::picture_bytes_to_store(no_scan, &stored, &format))
        << "without its image data it is still refused";
}

namespace {

void put_le32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<char>(v >> (8 * i));
    }
}

} // namespace

// Pictures that pass a look at their header and are still broken: each was stored as it was,
// and the spreadsheet showed an empty cell. Every one must give the marker instead.
TEST(HostilePictures, BrokenPicturesThatPassTheirHeaderAreRefused) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    QByteArray bmp_offset_past_end = bmp;
    put_le32(bmp_offset_past_end, 10, static_cast<quint32>(bmp.size() + 100));

    QByteArray huge_jpeg = exportkit::flat_jpeg(64, 48);
    const int frame = huge_jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    for (const int at : {frame + 5, frame + 7}) { // height, width: 60000
        huge_jpeg[at] = static_cast<char>(0xEA);
        huge_jpeg[at + 1] = static_cast<char>(0x60);
    }

    const QByteArray emf = exportkit::emf_picture(0xFF00FF00);
    QByteArray emf_zero_record = emf;
    put_le32(emf_zero_record, 88 + 4, 0); // the first record after the header
    QByteArray emf_huge = emf;
    put_le32(emf_huge, 48, 0x7FFFFFF0); // nBytes
    QByteArray emf_header_only = emf.left(88);
    put_le32(emf_header_only, 48, 88);

    const QByteArray wmf = exportkit::wmf_picture(0xFF0000FF, false);
    QByteArray wmf_zero_record = wmf;
    put_le32(wmf_zero_record, 18, 0);
    QByteArray wmf_huge_record = wmf;
    put_le32(wmf_huge_record, 18, 0x40000000);
    const QByteArray placeable = exportkit::wmf_picture(0xFF0000FF, true);

    struct Case {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"truncated BMP", bmp.left(bmp.size() - 7)},
        {"BMP pixel offset past the end", bmp_offset_past_end},
        {"JPEG claiming 60000 x 60000", huge_jpeg},
        {"EMF with a zero-size record", emf_zero_record},
        {"EMF whose header claims a huge size", emf_huge},
        {"EMF header only", emf_header_only},
        {"EMF without its end record", emf.left(emf.size() - 20)},
        {"WMF with a zero-size record", wmf_zero_record},
        {"WMF with a huge record", wmf_huge_record},
        {"WMF header only", wmf.left(18)},
        {"placeable WMF, headers only", placeable.left(22 + 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray stored;
        PictureFormat format{};
        EXPECT_FALSE(xlsx::picture_bytes_to_store(c.bytes, &stored, &format));
        EXPECT_FALSE(xlsx::picture_bytes_to_store(c.bytes, &stored, &format, 1280));
    }
    // The sound pictures they were made from pass.
    for (const QByteArray& whole : {bmp, emf, wmf, placeable}) {
        QByteArray stored;
        PictureFormat format{};
        EXPECT_TRUE(xlsx::picture_bytes_to_store(whole, &stored, &format));
    }
}

} // namespace

