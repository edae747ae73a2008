// Pictures on their way in: which bytes are stored, and the stand-ins libxlsxwriter is given in
// their place, checked against libxlsxwriter itself.

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include "picture_store.h"
#include "scenarios.h"
#include "xlsx_package.h"

using namespace velmora;
using velmora::exportkit::encoded_image;
using xlsx::PictureFormat;

namespace {

TEST(StandIns, LibxlsxwriterReadsThemAtTheDisplaySizeInTheirFormat) {
    struct Case {
        PictureFormat format;
        const char* media;
    } const cases[] = {
        {PictureFormat::Png, "xl/media/image1.png"}, {PictureFormat::Jpeg, "xl/media/image2.jpeg"},
        {PictureFormat::Gif, "xl/media/image3.gif"}, {PictureFormat::Bmp, "xl/media/image4.bmp"},
        {PictureFormat::Png, "xl/media/image1.png"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stand-ins.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_row_t row = 0;
    for (const Case& c : cases) {
        const QByteArray& bytes = xlsx::stand_in_picture(c.format);
        EXPECT_EQ(std::string(c.media).substr(std::string(c.media).find('.') + 1),
                  xlsx::picture_extension(c.format));
        ASSERT_EQ(worksheet_insert_image_buffer(
                      ws, row++, 0, reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<size_t>(bytes.size())),
                  LXW_NO_ERROR);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const std::string drawing = exportkit::read_part(path, "xl/drawings/drawing1.xml");
    const auto cx = exportkit::attribute_values(drawing, "a:ext", "cx");
    const auto cy = exportkit::attribute_values(drawing, "a:ext", "cy");
    const auto embeds = exportkit::attribute_values(drawing, "a:blip", "r:embed");
    const std::string rels = exportkit::read_part(path, "xl/drawings/_rels/drawing1.xml.rels");
    const auto ids = exportkit::attribute_values(rels, "Relationship", "Id");
    const auto targets = exportkit::attribute_values(rels, "Relationship", "Target");
    ASSERT_EQ(cx.size(), std::size(cases));
    ASSERT_EQ(embeds.size(), std::size(cases));
    for (std::size_t i = 0; i < cx.size(); ++i) {
        SCOPED_TRACE(cases[i].media);
        EXPECT_EQ(cx[i], "1143000");
        EXPECT_EQ(cy[i], "857250");
        const auto at = std::find(ids.begin(), ids.end(), embeds[i]) - ids.begin();
        ASSERT_LT(static_cast<std::size_t>(at), targets.size());
        EXPECT_EQ("xl/" + targets[static_cast<std::size_t>(at)].substr(3), cases[i].media);
    }
}

TEST(PictureBytes, KeepsConvertsOrRefusesEachFormat) {
    const QByteArray png = encoded_image(6, 4, "PNG");
    const QByteArray jpeg = encoded_image(6, 4, "JPEG");
    const QByteArray gif = exportkit::tiny_gif();
    const QByteArray bmp = encoded_image(6, 4, "BMP");
    QByteArray top_down_bmp = bmp;
    top_down_bmp[22] = '\xFC'; // height -4
    top_down_bmp[23] = top_down_bmp[24] = top_down_bmp[25] = '\xFF';
    enum Expect { Same, Png, Refused };
    struct Case {
        const char* name;
        QByteArray bytes;
        Expect expect;
        PictureFormat format;
    } const cases[] = {
        {"png", png, Same, PictureFormat::Png},
        {"jpeg", jpeg, Same, PictureFormat::Jpeg},
        {"gif", gif, Same, PictureFormat::Gif},
        {"bmp", bmp, Same, PictureFormat::Bmp},
        {"top-down bmp", top_down_bmp, Same, PictureFormat::Bmp},
        {"tiff", encoded_image(6, 4, "TIFF"), Png, PictureFormat::Png},
        {"webp", encoded_image(6, 4, "WEBP"), Png, PictureFormat::Png},
        {"truncated png", png.left(png.size() - 20), Refused, {}},
        {"text", QByteArrayLiteral("hello"), Refused, {}},
        {"png signature only", png.left(8), Refused, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray stored;
        PictureFormat format{};
        ::testing::internal::CaptureStderr();
        const bool ok = xlsx::picture_bytes_to_store(c.bytes, &stored, &format);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the cell says it, once";
        EXPECT_EQ(ok, c.expect != Refused);
        if (c.expect == Same) {
            EXPECT_EQ(stored, c.bytes);
        }
        if (c.expect == Png) {
            EXPECT_TRUE(stored.startsWith("\x89PNG\r\n\x1a\n"));
            EXPECT_EQ(QImage::fromData(stored).size(), QSize(6, 4));
        }
        if (ok) {
            EXPECT_EQ(format, c.format);
        }
    }
}

TEST(PictureStore, PreparesTheSameBytesOnce) {
    xlsx::PictureStore store;
    const QByteArray png = encoded_image(8, 8, "PNG");
    const QByteArray shared = png; // the same bytes, as both sheets hand them over
    const auto a = store.prepare(png);
    const auto b = store.prepare(shared);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->data, png);
    EXPECT_EQ(a->data.constData(), png.constData()) << "kept, not copied";

    const QByteArray copy(png.constData(), png.size()); // equal bytes elsewhere in memory
    const auto c = store.prepare(copy);
    ASSERT_TRUE(c);
    EXPECT_NE(c, a);
    EXPECT_FALSE(store.prepare(QByteArray()));
    EXPECT_FALSE(store.prepare(QByteArrayLiteral("no picture")));
}

} // namespace
