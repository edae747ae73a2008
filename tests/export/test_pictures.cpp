// Pictures on their way in: which bytes are stored, and the stand-ins libxlsxwriter is given in
// their place, checked against libxlsxwriter itself.

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include "pictures/drawing_anchors.h"
#include "pictures/pictures.h"
#include "scenarios.h"
#include "sheet_grid.h"
#include "xlsx_writer.h"
#include "xlsx_package.h"
#include "zip_reader.h"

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
        // What follows the dot in the expected part name, such as jpeg in xl/media/image2.jpeg,
        // must equal what picture_extension gives for the same format.
        EXPECT_EQ(std::string(c.media).substr(std::string(c.media).find('.') + 1),
                  xlsx::picture_extension(c.format));
        ASSERT_EQ(worksheet_insert_image_buffer(
                      ws, row++, 0, reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<size_t>(bytes.size())),
                  LXW_NO_ERROR);
    }
    // The package is written when the workbook closes, so everything below reads the finished
    // file.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const std::string drawing = testkit::zip_part(path, "xl/drawings/drawing1.xml");
    const auto cx = exportkit::attribute_values(drawing, "a:ext", "cx");
    const auto cy = exportkit::attribute_values(drawing, "a:ext", "cy");
    const auto embeds = exportkit::attribute_values(drawing, "a:blip", "r:embed");
    const std::string rels = testkit::zip_part(path, "xl/drawings/_rels/drawing1.xml.rels");
    const auto ids = exportkit::attribute_values(rels, "Relationship", "Id");
    const auto targets = exportkit::attribute_values(rels, "Relationship", "Target");
    // The counts are asserted rather than expected because the loop below uses one index for the
    // cases and for the attributes read from the drawing.
    ASSERT_EQ(cx.size(), std::size(cases));
    ASSERT_EQ(embeds.size(), std::size(cases));
    for (std::size_t i = 0; i < cx.size(); ++i) {
        SCOPED_TRACE(cases[i].media);
        EXPECT_EQ(cx[i], "1143000");
        EXPECT_EQ(cy[i], "857250");
        // Ids and targets come from the same Relationship elements in the same order, so the
        // position of an id is also that of its target. An id that is not found gives the end
        // position, which the next assertion stops before targets is indexed.
        const auto at = std::find(ids.begin(), ids.end(), embeds[i]) - ids.begin();
        ASSERT_LT(static_cast<std::size_t>(at), targets.size());
        // Targets are relative to xl/drawings: "../media/image3.gif" loses its first three
        // characters and becomes "xl/media/image3.gif".
        EXPECT_EQ("xl/" + targets[static_cast<std::size_t>(at)].substr(3), cases[i].media);
    }
}

// The writer knows each sheet's drawing part by libxlsxwriter's rule instead of reading the
// package back: the n-th sheet with pictures gets drawing n, whatever sheets lie between.
TEST(StandIns, TheNthSheetWithPicturesGetsTheNthDrawing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drawings.xlsx"));
    xlsx::StandInFiles stand_ins(dir.path());
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    // Sheets 2, 4 and 5 have pictures and must get drawings 1, 2 and 3. The gaps before and
    // between them tell this rule apart from one that numbers drawings by sheet.
    const bool with_pictures[] = {false, true, false, true, true};
    for (bool pictures : with_pictures) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 0, "text", nullptr);
        // The flag is part of the loop condition, so a sheet without pictures gets only its text.
        // The others get two pictures each, which must share one drawing.
        for (int row = 1; pictures && row <= 2; ++row) {
            ASSERT_EQ(xlsx::insert_stand_in(ws, row, 2, PictureFormat::Jpeg, stand_ins),
                      LXW_NO_ERROR);
        }
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    int n = 0;
    for (std::size_t s = 0; s < std::size(with_pictures); ++s) {
        SCOPED_TRACE(s);
        const std::string sheet_rels =
            "xl/worksheets/_rels/sheet" + std::to_string(s + 1) + ".xml.rels";
        const auto targets = exportkit::attribute_values(testkit::zip_part(path, sheet_rels),
                                                         "Relationship", "Target");
        // A sheet without pictures must have no relationships at all, and n stays as it is for the
        // next sheet that has some.
        if (!with_pictures[s]) {
            EXPECT_TRUE(targets.empty());
            continue;
        }
        ASSERT_EQ(targets.size(), 1u);
        // n goes up only here, once per sheet with pictures: sheet 4 is the second such sheet and
        // must name drawing 2.
        EXPECT_EQ("xl/" + targets[0].substr(3), xlsx::drawing_part(++n));
    }
}

// The drawing part written whole is the one libxlsxwriter writes with an anchor for each picture,
// rewritten into the pictures' cells: the same anchors, names and offsets, on a sheet of
// constant-memory rows with columns of every kind of width, tall rows, and pictures far enough
// down for libxlsxwriter's 32-bit offsets to go round.
TEST(PicturePlan, WritesTheDrawingLibxlsxwriterWritesForEveryPicture) {
    QTemporaryDir dir;
    xlsx::PictureStore store;
    const auto png = store.prepare(encoded_image(8, 8, "PNG"));
    const auto jpeg = store.prepare(encoded_image(8, 8, "JPEG"));
    ASSERT_TRUE(png && jpeg);
    xlsx::SheetGrid sheet(QStringLiteral("s"));
    // Columns count from 1 here. The widths take in one below a single character, a fractional
    // one, exactly one, and one above the 255 characters Excel allows. Columns not listed keep the
    // default.
    const std::pair<int, double> widths[] = {{2, 0.5}, {3, 17.3}, {5, 1}, {6, 300}};
    for (const auto& [col, width] : widths) {
        sheet.set_column_width(col, width);
    }
    // Pairs of row and column, both from 1. With default rows of 20 pixels, or 190500 EMU, row
    // 22546 starts at 22545 * 190500 = 4294822500, just under 2^32, and row 22547 at 4295013000,
    // just over it. Row 1048576 is the last one a sheet has.
    const std::pair<int, int> cells[] = {{2, 2},     {2, 3},     {40, 7},     {22546, 4},
                                         {22547, 6}, {30000, 3}, {1048576, 1}};
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        sheet.raise_row_height(cells[i].first, 72);
        // Indexes 0, 3 and 6 take the JPEG and the others the PNG, so both pictures recur and
        // their relationships must be reused.
        sheet.add_picture(cells[i].first, cells[i].second, i % 3 ? png : jpeg);
    }

    const QString path = dir.filePath(QStringLiteral("anchors.xlsx"));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    xlsx::StandInFiles stand_ins(dir.path());
    for (const xlsx::PicturePlacement& p : sheet.pictures()) {
        ASSERT_EQ(xlsx::insert_stand_in(ws, p.row, p.col, p.picture->format, stand_ins),
                  LXW_NO_ERROR);
    }
    // In constant-memory mode libxlsxwriter flushes a row when a later one is begun and cannot go
    // back to it, so the cells must be listed with rows never going down. Row 2 may come twice, as
    // it is still the current row. The library counts rows from 0, hence row - 1.
    for (const auto& [row, col] : cells) {
        worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), 72, nullptr);
        worksheet_write_string(ws, static_cast<lxw_row_t>(row - 1), 0, "text", nullptr);
    }
    // The widths may follow the pictures because libxlsxwriter works out the anchors when the
    // workbook closes. writer_column_width turns the grid's width into the one to hand to the
    // library.
    for (const auto& [col, width] : widths) {
        const auto c = static_cast<lxw_col_t>(col - 1);
        worksheet_set_column(ws, c, c, xlsx::writer_column_width(width), nullptr);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const std::string drawing = xlsx::drawing_part(1);
    // The reference and the plan under test are separate objects over the same grid. embed_for
    // numbers relationships as it is asked, so a shared plan would carry the ids of the first run
    // into the second and hide a difference in numbering.
    xlsx::PicturePlan reference({{drawing, &sheet}});
    const auto rewritten = xlsx::rewrite_anchors(
        testkit::zip_part(path, drawing), xlsx::kPictureWidthEmu, xlsx::kPictureHeightEmu,
        [&](long col, long row) { return reference.embed_for(drawing, col, row); });
    ASSERT_TRUE(rewritten);
    xlsx::PicturePlan plan({{drawing, &sheet}});
    std::string written;
    // The drawing arrives in pieces, and joining them in order of arrival gives the part to
    // compare.
    ASSERT_TRUE(plan.write_drawing(drawing, [&](std::string_view piece) {
        written += piece;
        return true;
    }));
    EXPECT_EQ(written, *rewritten);
    // Equal drawings hold equal ids, but only this check shows that the ids lead to the same media
    // parts on both sides.
    EXPECT_EQ(plan.drawing_relationships(drawing), reference.drawing_relationships(drawing));
}

// A picture at a column of no width starts where libxlsxwriter starts it: in the next column.
TEST(PicturePlan, StartsAPictureAtAColumnOfNoWidthWhereLibxlsxwriterDoes) {
    QTemporaryDir dir;
    // Columns are counted from 0 here. Column 1 has no width, and column 2 has 0.02, which
    // libxlsxwriter rounds to zero pixels: 0.02 * 12 + 0.5 is 0.74, cut to 0. A picture put at
    // column 1 therefore passes both and starts at column 3.
    xlsx::SheetPositions positions({{1, 0.0}, {2, 0.02}, {3, 5}});
    const auto at = positions.at(1, 4);
    EXPECT_EQ(at.col, 3);
    EXPECT_EQ(at.row, 4);

    const QString path = dir.filePath(QStringLiteral("narrow.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    xlsx::StandInFiles stand_ins(dir.path());
    worksheet_set_column(ws, 1, 1, 0, nullptr);
    worksheet_set_column(ws, 2, 2, 0.02, nullptr);
    worksheet_set_column(ws, 3, 3, 5, nullptr);
    // Row 5 and column 2, counted from 1, are the cell that positions.at(1, 4) names from 0 with
    // the column first.
    ASSERT_EQ(xlsx::insert_stand_in(ws, 5, 2, PictureFormat::Png, stand_ins), LXW_NO_ERROR);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const std::string xml = testkit::zip_part(path, xlsx::drawing_part(1));
    EXPECT_NE(xml.find("<xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>4<"),
              std::string::npos)
        << xml;
    // The absolute offset has to agree as well as the cell. With default sizes, column 0 is 64
    // pixels wide and the four rows above are 20 high each, which gives x = 609600 and y = 762000.
    EXPECT_NE(
        xml.find("<a:off x=\"" + std::to_string(at.x) + "\" y=\"" + std::to_string(at.y) + "\"/>"),
        std::string::npos)
        << xml;
}

// Two sheets share the bitmap and one sheet shows the PNG twice, so four placements must come down
// to two media parts, while each drawing numbers its own relationships from rId1.
TEST(PicturePlan, EachPictureOnePartAndEachDrawingOneRelationshipPerPicture) {
    xlsx::PictureStore store;
    const auto png = store.prepare(encoded_image(8, 8, "PNG"));
    const auto bmp = store.prepare(encoded_image(8, 8, "BMP"));
    ASSERT_TRUE(png && bmp);
    xlsx::SheetGrid summary(QStringLiteral("s")), detail(QStringLiteral("d"));
    summary.add_picture(2, 2, png);
    summary.add_picture(2, 3, bmp);
    summary.add_picture(3, 2, png);
    detail.add_picture(2, 4, bmp);
    xlsx::PicturePlan plan({{xlsx::drawing_part(1), &summary}, {xlsx::drawing_part(2), &detail}});
    const std::string first = xlsx::drawing_part(1), second = xlsx::drawing_part(2);

    // Relationships are numbered in the order the anchors ask for them, per drawing.
    EXPECT_EQ(plan.embed_for(first, 2, 1), "rId1");
    // embed_for takes the column first and counts from 0, while add_picture takes the row first
    // and counts from 1. So (1, 1) is the PNG added at (2, 2), and (1, 2) is the same PNG added at
    // (3, 2).
    EXPECT_EQ(plan.embed_for(first, 1, 1), "rId2");
    EXPECT_EQ(plan.embed_for(first, 1, 2), "rId2") << "the same picture, the same relationship";
    EXPECT_EQ(plan.embed_for(second, 3, 1), "rId1");
    EXPECT_FALSE(plan.embed_for(first, 3, 1)) << "no picture there";
    EXPECT_FALSE(plan.embed_for("xl/drawings/drawing3.xml", 3, 1));

    const auto parts = plan.image_parts();
    ASSERT_EQ(parts.size(), 2u);
    for (const xlsx::ImagePart& p : parts) {
        EXPECT_EQ(p.deflate, p.picture == bmp.get()) << "only a bitmap is worth deflating";
    }
    // The order of image_parts is not relied on: each part is found by the picture it points to.
    const std::string bmp_part = parts[0].picture == bmp.get() ? parts[0].name : parts[1].name;
    const std::string png_part = parts[0].picture == png.get() ? parts[0].name : parts[1].name;
    EXPECT_EQ(png_part.substr(png_part.size() - 4), ".png");
    EXPECT_EQ(bmp_part.substr(bmp_part.size() - 4), ".bmp");

    const auto targets = [&](const std::string& drawing) {
        return exportkit::attribute_values(plan.drawing_relationships(drawing), "Relationship",
                                           "Target");
    };
    // substr(9) drops "xl/media/". The bitmap comes first because its anchor was asked for first
    // above, although the PNG was added to the sheet before it.
    EXPECT_EQ(targets(first), (std::vector<std::string>{"../media/" + bmp_part.substr(9),
                                                        "../media/" + png_part.substr(9)}));
    EXPECT_EQ(targets(second), (std::vector<std::string>{"../media/" + bmp_part.substr(9)}));
}

TEST(PicturePlan, DeclaresTheContentTypesTheStandInsDidNot) {
    xlsx::PictureStore store;
    const auto emf = store.prepare(exportkit::emf_picture(0xFF00FF00));
    const auto wmf = store.prepare(exportkit::wmf_picture(0xFF0000FF, true));
    const auto png = store.prepare(encoded_image(8, 8, "PNG"));
    ASSERT_TRUE(emf && wmf && png);
    xlsx::SheetGrid sheet(QStringLiteral("s"));
    sheet.add_picture(2, 2, emf);
    sheet.add_picture(2, 3, wmf);
    sheet.add_picture(2, 4, png);
    sheet.add_picture(3, 2, emf);
    // No embed_for call comes before the checks here: content types and image parts follow from
    // the sheets' pictures alone.
    const xlsx::PicturePlan plan({{xlsx::drawing_part(1), &sheet}});

    const std::string head = "<?xml version=\"1.0\"?><Types xmlns=\"t\">"
                             "<Default Extension=\"png\" ContentType=\"image/png\"/>";
    const auto declared = plan.with_content_types(head + "</Types>");
    // The EMF is placed twice but declared once, the PNG is left alone as head already declares
    // it, and the new entries go just before the closing tag.
    EXPECT_EQ(declared, head + "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
                               "<Default Extension=\"wmf\" ContentType=\"image/x-wmf\"/>"
                               "</Types>");
    ASSERT_TRUE(declared);
    EXPECT_EQ(plan.with_content_types(*declared), declared) << "declared once";
    EXPECT_FALSE(plan.with_content_types(head)) << "a part cut short";
    for (const xlsx::ImagePart& p : plan.image_parts()) {
        EXPECT_EQ(p.deflate, p.picture != png.get()) << p.name;
    }
}

TEST(PictureBytes, KeepsConvertsOrRefusesEachFormat) {
    const QByteArray png = encoded_image(6, 4, "PNG");
    const QByteArray jpeg = encoded_image(6, 4, "JPEG");
    const QByteArray gif = exportkit::tiny_gif();
    const QByteArray bmp = encoded_image(6, 4, "BMP");
    // Bytes 22 to 25 of a BMP hold its height as a little-endian signed number. A negative height
    // means that the rows are stored from the top down, which is still a valid bitmap.
    QByteArray top_down_bmp = bmp;
    top_down_bmp[22] = '\xFC'; // height -4
    top_down_bmp[23] = top_down_bmp[24] = top_down_bmp[25] = '\xFF';
    const QByteArray emf = exportkit::emf_picture(0xFF00FF00);
    QByteArray unsigned_emf = emf;
    // The EMF signature " EMF" stands at bytes 40 to 43, so this spoils its second character and
    // nothing else.
    unsigned_emf[41] = 'X';
    const QByteArray placeable_wmf = exportkit::wmf_picture(0xFF0000FF, true);
    QByteArray old_wmf = exportkit::wmf_picture(0xFF0000FF, false);
    old_wmf[5] = '\x02'; // version 0x0200: no such version
    // Same means stored byte for byte, Png means decoded and stored again as PNG, and Refused
    // means not stored. A refused case leaves its format empty, as the format is compared only on
    // success.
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
        {"emf", emf, Same, PictureFormat::Emf},
        {"wmf, placeable", placeable_wmf, Same, PictureFormat::Wmf},
        {"wmf, standard header", exportkit::wmf_picture(0xFF0000FF, false), Same,
         PictureFormat::Wmf},
        {"emf without its signature", unsigned_emf, Refused, {}},
        {"emf cut inside its header", emf.left(87), Refused, {}},
        {"wmf placeable key alone", placeable_wmf.left(22), Refused, {}},
        {"wmf of an unknown version", old_wmf, Refused, {}},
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
        // Each capture must be ended before the next round, since gtest allows one at a time.
        // Anything an image library prints to stderr about a broken picture fails the case.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the cell says it, once";
        EXPECT_EQ(ok, c.expect != Refused);
        if (c.expect == Same) {
            EXPECT_EQ(stored, c.bytes);
        }
        if (c.expect == Png) {
            EXPECT_TRUE(stored.startsWith("\x89PNG\r\n\x1a\n"));
            // Decoding the stored bytes shows that the conversion gave a whole picture of the
            // original 6 by 4 pixels, not merely a PNG signature.
            EXPECT_EQ(QImage::fromData(stored).size(), QSize(6, 4));
        }
        if (ok) {
            EXPECT_EQ(format, c.format);
        }
    }
}

// The store recognises a picture by the identity of its buffer, not by comparing content: an
// implicitly shared QByteArray gives the same prepared picture, an equal deep copy a new one.
TEST(PictureStore, PreparesTheSameBytesOnce) {
    xlsx::PictureStore store;
    const QByteArray png = encoded_image(8, 8, "PNG");
    const QByteArray shared = png; // the same bytes, as both sheets hand them over
    const auto a = store.prepare(png);
    const auto b = store.prepare(shared);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->data, png);
    EXPECT_EQ(a->data.identity(), PictureBytes(png).identity()) << "kept, not copied";

    const QByteArray copy(png.constData(), png.size()); // equal bytes elsewhere in memory
    const auto c = store.prepare(copy);
    ASSERT_TRUE(c);
    EXPECT_NE(c, a);
    // Empty bytes and bytes that are no picture both give null, so callers have to test the result
    // before using it.
    EXPECT_FALSE(store.prepare(QByteArray()));
    EXPECT_FALSE(store.prepare(QByteArrayLiteral("no picture")));
}

} // namespace
