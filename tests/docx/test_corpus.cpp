// Every real document of the corpus loads or ends in an error text, the body counts agree with
// the corpus manifest where it records them, and text boxes are read where it saw them.

#include <fstream>
#include <sstream>

#include <QDir>
#include <QFile>

#include "docx_test_util.h"

using namespace velmora::docx;

namespace {

struct ManifestRow {
    std::string file;
    bool zip = false;
    long paragraphs = -1;
    long tables = -1;
    // The manifest counts only direct children of w:body; paragraphs and tables inside
    // body-level content controls are body content here too.
    bool block_controls = false;
    bool text_boxes = false; // the manifest saw a w:txbxContent
    std::string kind; // "zip", "ole2-encrypted", "ole2-doc", "damaged-zip"
};

std::vector<ManifestRow> read_manifest(const std::string& dir) {
    std::vector<ManifestRow> rows;
    std::ifstream in(dir + "/MANIFEST.tsv");
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) {
            f.push_back(field);
        }
        if (f.size() < 14) {
            continue;
        }
        ManifestRow row;
        row.file = f[0];
        row.zip = f[7] == "yes" && f[8] == "zip";
        row.kind = f[8];
        row.block_controls = f.size() > 14 && f[14].find("sdt_block") != std::string::npos;
        row.text_boxes = f.size() > 14 && f[14].find("textbox") != std::string::npos;
        try {
            row.paragraphs = std::stol(f[12]);
            row.tables = std::stol(f[13]);
        } catch (...) {
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Corpus, EveryFileLoadsOrGivesAnErrorText) {
    const std::string dir = VELMORA_CORPUS_DIR;
    const auto rows = read_manifest(dir);
    if (rows.empty()) {
        GTEST_SKIP() << "no corpus at " << dir;
    }
    int loaded = 0;
    int with_headers = 0;
    for (const ManifestRow& row : rows) {
        SCOPED_TRACE(row.file);
        QFile f(QString::fromStdString(dir + "/" + row.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const OpenResult r =
            open_docx(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!r) {
            EXPECT_FALSE(r.error.empty());
            if (row.kind == "ole2-encrypted") {
                EXPECT_NE(r.error.find("加密"), std::string::npos) << r.error;
            } else if (row.kind == "ole2-doc") {
                EXPECT_NE(r.error.find(".doc"), std::string::npos) << r.error;
            }
            continue;
        }
        ++loaded;
        if (row.zip && row.paragraphs >= 0 && !row.block_controls) {
            EXPECT_EQ(static_cast<long>(r.document->paragraphs.size()), row.paragraphs);
            EXPECT_EQ(static_cast<long>(r.document->tables.size()), row.tables);
        }
        // Text boxes are read where the manifest saw one, and nowhere else.
        EXPECT_EQ(!r.document->text_boxes.paragraphs.empty(), row.text_boxes);
        with_headers += r.document->headers_footers.paragraphs.empty() ? 0 : 1;
    }
    EXPECT_GT(loaded, static_cast<int>(rows.size()) / 2);
    EXPECT_GT(with_headers, 50) << "most real documents have a header or a footer";
}

} // namespace
