// The workbook's picture size: a picture with a side over it is stored smaller, upright and
// without metadata, in the format that suits it; one at or under it, and every picture when
// the size is "original", byte for byte.

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "excel_exporter.h"
#include "pictures/pictures.h"
#include "scenarios.h"
#include "zip_reader.h"

using namespace velmora;
using velmora::xlsx::PictureFormat;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return out;
}

// A photograph's worth of colours: noise over a left half red and a right half blue, which
// tells which way up the picture is stored.
QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int a = static_cast<int>(random.bounded(40));
            const int b = static_cast<int>(random.bounded(40));
            const int c = static_cast<int>(random.bounded(40));
            line[x] = x < width / 2 ? qRgb(200 + a, b, c) : qRgb(a, b, 200 + c);
        }
    }
    return image;
}

// A JPEG as a phone writes it: an EXIF block (APP1) right after the start whose orientation
// says how to turn the picture for showing (6: a quarter turn clockwise).
QByteArray with_exif_orientation(const QByteArray& jpeg, quint16 orientation) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);  // little-endian, the first directory at 8
    tiff += QByteArray("\x01\0", 2);        // one entry
    tiff += QByteArray("\x12\x01\x03\0", 4); // Orientation, SHORT
    tiff += QByteArray("\x01\0\0\0", 4);     // one value
    tiff += static_cast<char>(orientation);
    tiff += QByteArray(3, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1 += static_cast<char>((body.size() + 2) >> 8);
    app1 += static_cast<char>(body.size() + 2);
    return jpeg.left(2) + app1 + body + jpeg.mid(2);
}

struct Stored {
    bool ok = false;
    QByteArray bytes;
    PictureFormat format{};
    QImage image; // as a program shows it, EXIF orientation applied
};

Stored store(const QByteArray& bytes, int picture_size) {
    Stored s;
    s.ok = xlsx::picture_bytes_to_store(bytes, &s.bytes, &s.format, picture_size);
    QBuffer buffer(&s.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    s.image = reader.read();
    return s;
}

TEST(PictureSize, ALargePhotoIsStoredSmallerUprightAsJpegWithoutExif) {
    const QByteArray phone = with_exif_orientation(encoded(photo(2000, 1500), "JPEG"), 6);
    const Stored s = store(phone, kDefaultPictureSize);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.format, PictureFormat::Jpeg);
    EXPECT_LT(s.bytes.size(), phone.size());
    // Turned a quarter clockwise: the red left half is now on top, the long side upright.
    EXPECT_EQ(s.image.size(), QSize(960, 1280));
    EXPECT_GT(qRed(s.image.pixel(480, 100)), 150);
    EXPECT_GT(qBlue(s.image.pixel(480, 1180)), 150);
    EXPECT_EQ(s.bytes.indexOf(QByteArray("Exif\0\0", 6)), -1) << "no EXIF left to turn it again";

    const Stored small = store(phone, 640);
    EXPECT_EQ(small.image.size(), QSize(480, 640));
}

TEST(PictureSize, EachLargePictureInTheFormatThatSuitsIt) {
    QImage transparent(1600, 400, QImage::Format_ARGB32);
    transparent.fill(qRgba(0, 0, 255, 128));
    QImage line_art(1600, 1200, QImage::Format_RGB32);
    line_art.fill(Qt::white);
    for (int x = 0; x < 1600; ++x) {
        line_art.setPixel(x, x * 1199 / 1599, qRgb(0, 0, 0));
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        PictureFormat format;
        QSize size;
    } const cases[] = {
        {"transparent PNG", encoded(transparent, "PNG"), PictureFormat::Png, {1280, 320}},
        {"line art PNG", encoded(line_art, "PNG"), PictureFormat::Png, {1280, 960}},
        {"photo as PNG", encoded(photo(1500, 2000), "PNG"), PictureFormat::Jpeg, {960, 1280}},
        {"photo as BMP", encoded(photo(1400, 700), "BMP"), PictureFormat::Jpeg, {1280, 640}},
        {"line art as TIFF", encoded(line_art, "TIFF"), PictureFormat::Png, {1280, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stored s = store(c.bytes, kDefaultPictureSize);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.format, c.format);
        EXPECT_EQ(s.image.size(), c.size);
    }
    const Stored faded = store(encoded(transparent, "PNG"), kDefaultPictureSize);
    EXPECT_EQ(qAlpha(faded.image.pixel(10, 10)), 128) << "transparency kept";
}

TEST(PictureSize, PicturesAtOrUnderTheSizeAndAllOfOriginalAreKeptByteForByte) {
    const QByteArray at_size = encoded(photo(1280, 720), "JPEG");
    const QByteArray large = with_exif_orientation(encoded(photo(1600, 1200), "JPEG"), 6);
    const QByteArray large_png = encoded(photo(1300, 20), "PNG");
    const QByteArray emf = exportkit::emf_picture(0xFF00FF00); // drawn at any size
    struct Case {
        const char* name;
        QByteArray bytes;
        int picture_size;
    } const cases[] = {
        {"a JPEG at the size", at_size, kDefaultPictureSize},
        {"a large JPEG, original", large, kOriginalPictureSize},
        {"a large PNG, original", large_png, kOriginalPictureSize},
        {"a metafile", emf, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stored s = store(c.bytes, c.picture_size);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.bytes, c.bytes);
    }
}

// A picture that would be stored smaller is still refused when it is broken, and the same
// bytes are prepared once whatever their size.
TEST(PictureSize, ABrokenLargePictureIsStillRefused) {
    const QByteArray jpeg = encoded(photo(1600, 1200), "JPEG");
    const QByteArray png = encoded(photo(1600, 1200), "PNG");
    for (const QByteArray& broken :
         {jpeg.left(jpeg.indexOf(QByteArray("\xFF\xDA", 2))), png.left(png.size() - 30)}) {
        EXPECT_FALSE(store(broken, kDefaultPictureSize).ok);
    }
}

// Every -j stores the same smaller picture, and the workbook holds it in its own format.
TEST(PictureSize, TheWorkbookHoldsTheSmallerPictureForEveryNumberOfThreads) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray photo_bytes = encoded(photo(1600, 1200), "JPEG");
    QList<ExtractResult> results;
    for (int doc = 0; doc < 3; ++doc) {
        results << exportkit::result(QStringLiteral("/r/%1.docx").arg(doc), QStringLiteral("照片"),
                                     RuleType::IMAGE, exportkit::image_record(photo_bytes));
    }
    std::vector<QByteArray> media;
    for (const int jobs : {1, 2, 4}) {
        SCOPED_TRACE(jobs);
        const QString path = dir.filePath(QStringLiteral("j%1.xlsx").arg(jobs));
        ExportOptions options;
        options.jobs = jobs;
        ASSERT_TRUE(export_results(path, results, options));
        for (const testkit::ZipEntry& e : testkit::read_zip(path)) {
            if (e.name.rfind("xl/media/", 0) == 0) {
                EXPECT_EQ(e.name.substr(e.name.size() - 5), ".jpeg");
                media.push_back(QByteArray::fromStdString(e.data));
            }
        }
    }
    ASSERT_FALSE(media.empty());
    for (const QByteArray& m : media) {
        EXPECT_EQ(m, media.front());
    }
    EXPECT_EQ(QImage::fromData(media.front()).size(), QSize(1280, 960));
}

// Pictures that would take a workbook past 4 GiB at their own size: refused before anything is
// read or written, with the size and the way out. No picture is read to know it.
TEST(PictureSize, AWorkbookPastFourGibibytesIsRefusedBeforeWriting) {
    struct Unread : PictureSource {
        QByteArray read() const override {
            ADD_FAILURE() << "read";
            return {};
        }
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<ExtractResult> results;
    for (int doc = 0; doc < 3; ++doc) {
        ImageRecord photo{QStringLiteral("media/p.jpeg"),
                          PictureBytes(std::make_shared<Unread>(), 1600ll << 20),
                          QStringLiteral("image/jpeg")};
        results << exportkit::result(QStringLiteral("/r/%1.docx").arg(doc), QStringLiteral("照片"),
                                     RuleType::IMAGE, photo);
    }
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    ExportOptions options;
    options.picture_size = kOriginalPictureSize;
    const Result<ExportReport> out = export_results(path, results, options);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind, ErrorKind::TooLarge);
    EXPECT_TRUE(out.error().text.contains(QStringLiteral("4.7 GB"))) << out.error().text.toStdString();
    EXPECT_TRUE(out.error().text.contains(QStringLiteral("较小的图片尺寸")));
    EXPECT_TRUE(out.error().text.contains(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

} // namespace
