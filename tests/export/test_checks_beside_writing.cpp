// The sheets are written while the pictures are checked, each picture taken for one in the format
// its header names. Whatever the checks then find, the workbook is the one written with every
// picture checked first: one thread checks them before the layout, so each workbook written
// with several is compared part by part with the one written with one.

#include <algorithm>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "excel_exporter.h"
#include "pictures/pictures.h"
#include "scenarios.h"
#include "zip_reader.h"

using namespace velmora;
using exportkit::encoded_image;

namespace {

// Every part but the time stamp's, in the package's order.
std::vector<testkit::ZipEntry> parts_but_time(const QString& path) {
    std::vector<testkit::ZipEntry> parts = testkit::read_zip(path);
    parts.erase(
        std::remove_if(parts.begin(), parts.end(),
                       [](const testkit::ZipEntry& e) { return e.name == "docProps/core.xml"; }),
        parts.end());
    return parts;
}

int media_parts(const std::vector<testkit::ZipEntry>& parts) {
    return static_cast<int>(std::count_if(parts.begin(), parts.end(), [](const auto& e) {
        return e.name.rfind("xl/media/", 0) == 0;
    }));
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ChecksBesideWriting, EveryNumberOfThreadsWritesTheWorkbookOfPicturesCheckedFirst) {
    const QByteArray png = encoded_image(40, 30, "PNG");
    const QByteArray good[] = {
        png,
        encoded_image(64, 48, "JPEG"),
        exportkit::tiny_gif(),
        encoded_image(30, 20, "BMP"),
        encoded_image(50, 40, "TIFF"), // converted to PNG
        exportkit::emf_picture(0xFF00AA00),
        exportkit::wmf_picture(0xFF0000AA, true),
        QByteArray(png.constData(), png.size()), // the same bytes at another address
    };
    const QByteArray cut_png = png.left(png.size() / 2);
    const QByteArray broken_jpeg = QByteArrayLiteral("\xFF\xD8\xFF\xE0 no JPEG data follows");
    const QByteArray no_picture = QByteArrayLiteral("not a picture at all");
    ASSERT_EQ(xlsx::stored_format_by_header(cut_png), xlsx::PictureFormat::Png);
    ASSERT_EQ(xlsx::stored_format_by_header(broken_jpeg), xlsx::PictureFormat::Jpeg);
    ASSERT_EQ(xlsx::stored_format_by_header(no_picture), std::nullopt);

    struct Case {
        const char* name;
        std::vector<QByteArray> more; // besides the good pictures
    } const cases[] = {
        {"only good pictures", {}},
        {"a broken picture among good ones", {broken_jpeg}},
        {"a PNG whose data is cut", {cut_png}},
        {"bytes that name no format", {no_picture}},
        {"all three", {no_picture, cut_png, broken_jpeg}},
    };
    const int good_count = static_cast<int>(std::size(good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ExtractResult> results;
        const RuleType image = RuleType::IMAGE;
        for (int doc = 0; doc < 2; ++doc) {
            const QString path = QStringLiteral("/p/%1.docx").arg(doc);
            // The second document holds the same pictures, broken ones first.
            std::vector<QByteArray> pictures(std::begin(good), std::end(good));
            pictures.insert(doc == 0 ? pictures.end() : pictures.begin(), c.more.begin(),
                            c.more.end());
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                results << exportkit::result(path, QStringLiteral("图%1").arg(i), image,
                                             exportkit::image_record(pictures[i]));
            }
        }
        QTemporaryDir dir;
        std::vector<testkit::ZipEntry> first;
        for (const int jobs : {1, 2, 8}) {
            SCOPED_TRACE(jobs);
            const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(jobs));
            ExportOptions options;
            options.jobs = jobs;
            ASSERT_TRUE(export_results(path, results, options));
            const std::vector<testkit::ZipEntry> parts = parts_but_time(path);
            EXPECT_EQ(media_parts(parts), good_count) << "one part for each good picture";
            EXPECT_EQ(occurrences(testkit::zip_part(path, "xl/worksheets/sheet1.xml"),
                                  xlsx::picture_error_marker().toStdString()),
                      2 * c.more.size())
                << "a marker in each document's cell of each picture not shown";
            if (jobs == 1) {
                first = parts;
                continue;
            }
            ASSERT_EQ(parts.size(), first.size());
            for (std::size_t i = 0; i < parts.size(); ++i) {
                EXPECT_EQ(parts[i].name, first[i].name);
                EXPECT_EQ(parts[i].deflate, first[i].deflate);
                EXPECT_TRUE(parts[i].data == first[i].data) << parts[i].name << " differs";
            }
        }
    }
}

} // namespace
