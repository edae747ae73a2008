// The scale that makes every picture 120 × 90 pixels, checked against libxlsxwriter itself: it
// is given the scale computed from the geometry it will read, and the extent it writes must be
// exactly the display size.

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include "image_geometry.h"
#include "picture_store.h"
#include "scenarios.h"
#include "xlsx_package.h"

using namespace velmora;
using velmora::exportkit::encoded_image;

namespace {

// A Qt JPEG with its JFIF density unit and values replaced.
QByteArray jpeg_with_density(int units, int x, int y) {
    QByteArray b = encoded_image(33, 21, "JPEG");
    // Offsets count from the identifier: "JFIF" and its zero byte take 5 bytes and the version 2,
    // so the unit is at +7, followed by the two densities. Each density is big-endian, so 118 is
    // stored as 00 76. The picture's size and its pixel data are not touched.
    const int app0 = b.indexOf("JFIF");
    b[app0 + 7] = static_cast<char>(units);
    b[app0 + 8] = static_cast<char>(x >> 8);
    b[app0 + 9] = static_cast<char>(x & 0xFF);
    b[app0 + 10] = static_cast<char>(y >> 8);
    b[app0 + 11] = static_cast<char>(y & 0xFF);
    return b;
}

// A Qt PNG without its pHYs chunk (its 4 + 4 + 9 + 4 bytes).
QByteArray png_without_phys(int w, int h) {
    QByteArray b = encoded_image(w, h, "PNG");
    // The search finds the chunk's type, which follows its 4-byte length, so removal starts 4
    // bytes earlier. A PNG that has no such chunk is returned unchanged.
    const int at = b.indexOf("pHYs");
    return at < 0 ? b : b.remove(at - 4, 21);
}

// Each picture goes through writer_geometry and scale_for, then into a real workbook whose drawing
// part is read back. If the geometry read here differed from what libxlsxwriter reads in size or
// resolution, the extents written would miss the display size.
TEST(ImageGeometry, ScaleGivesTheDisplaySizeInLibxlsxwriter) {
    struct Case {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"png 96 dpi", encoded_image(40, 30, "PNG")},
        {"png 300 dpi", encoded_image(7, 5, "PNG", 300)},
        {"png 72 dpi, wide", encoded_image(1000, 200, "PNG", 72)},
        {"png without resolution", png_without_phys(13, 17)},
        {"jpeg 72 dpi", encoded_image(64, 48, "JPEG", 72)},
        {"jpeg 600 dpi", encoded_image(10, 10, "JPEG", 600)},
        {"jpeg dots per cm", jpeg_with_density(2, 118, 59)},
        {"jpeg aspect ratio only", jpeg_with_density(0, 3, 2)},
        {"jpeg zero density", jpeg_with_density(1, 0, 0)},
        {"bmp 200 dpi", encoded_image(30, 20, "BMP", 200)},
        {"gif", exportkit::tiny_gif()},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("geometry.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_row_t row = 0;
    // Each picture goes into its own row in the order of the cases, so the extents read back later
    // can be matched to the cases by index.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = xlsx::writer_geometry(c.bytes);
        ASSERT_TRUE(g);
        // The options start zeroed, so no offset is set. The axes are scaled separately because
        // their resolutions can differ, as in the JPEG with 118 by 59 dots per cm.
        lxw_image_options o{};
        o.x_scale = xlsx::scale_for(xlsx::kPictureWidth, g->width, g->x_dpi);
        o.y_scale = xlsx::scale_for(xlsx::kPictureHeight, g->height, g->y_dpi);
        ASSERT_EQ(worksheet_insert_image_buffer_opt(
                      ws, row++, 0, reinterpret_cast<const unsigned char*>(c.bytes.constData()),
                      static_cast<size_t>(c.bytes.size()), &o),
                  LXW_NO_ERROR);
    }
    // Closing writes the package and frees the workbook, so the drawing can be read only after
    // this and wb must not be used again.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const std::string drawing = exportkit::read_part(path, "xl/drawings/drawing1.xml");
    const auto cx = exportkit::attribute_values(drawing, "a:ext", "cx");
    const auto cy = exportkit::attribute_values(drawing, "a:ext", "cy");
    // The sizes must match before the loop, which uses the same index for the cases.
    ASSERT_EQ(cx.size(), std::size(cases));
    for (std::size_t i = 0; i < cx.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Extents are in EMU, 9,525 to a pixel at 96 dpi: 120 × 9,525 = 1,143,000 across and 90 ×
        // 9,525 = 857,250 down.
        EXPECT_EQ(cx[i], "1143000");
        EXPECT_EQ(cy[i], "857250");
    }
}

TEST(ImageGeometry, RefusesWhatLibxlsxwriterRefuses) {
    const QByteArray bottom_up = encoded_image(4, 3, "BMP");
    QByteArray top_down = bottom_up;
    // The height is a signed little-endian number in bytes 22 to 25. -3 is FFFFFFFD, stored as FD
    // FF FF FF, and a negative height means that the rows run from the top down.
    top_down[22] = '\xFD'; // height -3
    top_down[23] = top_down[24] = top_down[25] = '\xFF';
    EXPECT_TRUE(xlsx::writer_geometry(bottom_up));
    EXPECT_FALSE(xlsx::writer_geometry(top_down));
    // The signature is whole, but no header chunk with a size follows it.
    EXPECT_FALSE(xlsx::writer_geometry(QByteArrayLiteral("\x89PNG\r\n\x1a\n")));
    EXPECT_FALSE(xlsx::writer_geometry(encoded_image(5, 5, "TIFF")));
    EXPECT_FALSE(xlsx::writer_geometry(QByteArrayLiteral("GIF8")));
}

TEST(PictureStore, KeepsTakesOrConvertsEachFormat) {
    const QByteArray png = encoded_image(6, 4, "PNG");
    const QByteArray jpeg = encoded_image(6, 4, "JPEG");
    const QByteArray gif = exportkit::tiny_gif();
    const QByteArray bmp = encoded_image(6, 4, "BMP");
    // The picture has 4 rows and the height becomes -4, so the amount of pixel data still fits the
    // header. Only the row order changes, which leaves the file readable and lets it be converted.
    QByteArray top_down_bmp = bmp;
    top_down_bmp[22] = '\xFC'; // height -4: Qt reads it, libxlsxwriter would not
    top_down_bmp[23] = top_down_bmp[24] = top_down_bmp[25] = '\xFF';
    struct Case {
        const char* name;
        QByteArray bytes;
        // Same means the input comes back byte for byte, Png that it was converted, and Refused
        // that the result is empty.
        enum { Same, Png, Refused } expect;
    } const cases[] = {
        {"png", png, Case::Same},
        {"jpeg", jpeg, Case::Same},
        {"gif", gif, Case::Same},
        {"bmp", bmp, Case::Same},
        {"top-down bmp", top_down_bmp, Case::Png},
        {"tiff", encoded_image(6, 4, "TIFF"), Case::Png},
        {"webp", encoded_image(6, 4, "WEBP"), Case::Png},
        {"truncated png", png.left(png.size() - 20), Case::Refused},
        {"text", QByteArrayLiteral("hello"), Case::Refused},
        {"png signature only", png.left(8), Case::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ready = xlsx::writer_ready_bytes(c.bytes);
        switch (c.expect) {
        case Case::Same:
            EXPECT_EQ(ready, c.bytes);
            break;
        case Case::Png:
            // The converted bytes are not compared with a fixed result. It is enough that they are
            // a PNG and that its geometry can be read for scaling.
            EXPECT_TRUE(ready.startsWith("\x89PNG\r\n\x1a\n"));
            EXPECT_TRUE(xlsx::writer_geometry(ready));
            break;
        case Case::Refused:
            EXPECT_TRUE(ready.isEmpty());
            break;
        }
    }
}

TEST(PictureStore, PreparesTheSameBytesOnceAndSpoolsThemToDisk) {
    xlsx::PictureStore store;
    const QByteArray png = encoded_image(8, 8, "PNG");
    // Copying a QByteArray shares its buffer, so both calls to prepare see the same address.
    const QByteArray shared = png; // the same bytes, as both sheets hand them over
    const auto a = store.prepare(png);
    const auto b = store.prepare(shared);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    QFile spooled(a->file_path);
    ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
    EXPECT_EQ(spooled.readAll(), png);
    // The bytes are held in the file alone, so data stays empty and file_path is what leads to the
    // picture.
    EXPECT_TRUE(a->data.isEmpty());
    // A resolution of 3,780 dots per metre is 96.012 dpi, not exactly 96. The 8 pixels therefore
    // need 120 × 96.012 / (96 × 8) = 15.001875 and not a plain 15.
    EXPECT_DOUBLE_EQ(a->x_scale, 120.0 * (3780 * 0.0254) / (96.0 * 8));

    // This constructor copies the bytes into a new buffer. The store gives it another file, which
    // shows that pictures are recognised by their shared buffer and not by comparing contents.
    const QByteArray copy(png.constData(), png.size()); // equal bytes elsewhere in memory
    const auto c = store.prepare(copy);
    ASSERT_TRUE(c);
    EXPECT_NE(c->file_path, a->file_path);
    EXPECT_FALSE(store.prepare(QByteArray()));
}

} // namespace
