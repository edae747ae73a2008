// Pictures that are small files and huge images: the check before a picture enters the
// workbook must not decode gigabytes of pixels.

#include <QImage>

#include <gtest/gtest.h>

#include "hostile_pictures.h"
#include "pictures/pictures.h"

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

} // namespace
