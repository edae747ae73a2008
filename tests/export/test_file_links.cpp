// The file name in column A of both sheets links to its document: a file: URL of the absolute
// path, the path as the tip, at most as many links per sheet as spreadsheet programs allow.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "pictures/pictures.h"
#include "scenarios.h"
#include "workbook_layout.h"
#include "workbook_model.h"
#include "file_link.h"

namespace velmora {
namespace {

using exportkit::result;

// Both layouts add to one workbook, the summary first and the detail second, so sheets()[0] is the
// summary and sheets()[1] the detail. Each must end up with the same set of links.
TEST(FileLinks, BothSheetsLinkColumnAToTheAbsolutePath) {
    xlsx::WorkbookModel wb;
    xlsx::PictureStore pictures;
    const RuleType text = RuleType::KEYWORD_AFTER;
    // This result's path is emptied after it is built. It takes row 4 on both sheets, and since
    // the expected map has no {4, 1}, an empty path must give no link at all.
    ExtractResult no_path =
        result(QStringLiteral("/c.docx"), QStringLiteral("r"), text, QStringLiteral("v"));
    no_path.path.clear();
    const QList<ExtractResult> results = {
        result(QStringLiteral("/x/a.docx"), QStringLiteral("r"), text, QStringLiteral("v")),
        result(QStringLiteral("rel/b.docx"), QStringLiteral("r"), text, QStringLiteral("v")),
        no_path,
    };
    xlsx::create_summary_sheet(wb, results, pictures);
    xlsx::create_detail_sheet(wb, results, pictures);
    // The relative path is expected to resolve against the working directory of the run, so the
    // expectation is computed here and holds wherever the tests are started.
    const QString b = QDir::currentPath() + QStringLiteral("/rel/b.docx");
    // Keys are (row, column) counted from 1. Row 1 is the header, so the first document is {2, 1}.
    // Comparing whole maps also catches links in places where none belong.
    const std::map<std::pair<int, int>, xlsx::FileLink> expected = {
        {{2, 1}, {QStringLiteral("/x/a.docx"), "file:///x/a.docx"}},
        {{3, 1}, {b, QUrl::fromLocalFile(b).toEncoded()}}};
    EXPECT_EQ(wb.sheets()[0]->file_links(), expected);
    EXPECT_EQ(wb.sheets()[1]->file_links(), expected);
    EXPECT_EQ(wb.sheets()[0]->find(3, 1)->text, QStringLiteral("b.docx")) << "the name is shown";
}

// A document's link on the detail sheet, made once for its results in a row, is each row's own:
// a document met again after another, or a name that is not UTF-8 met after its UTF-8 reading,
// gets its own link again.
TEST(FileLinks, EveryDetailRowLinksToItsOwnDocument) {
    const RuleType text = RuleType::KEYWORD_AFTER;
    // The path goes through decodeName as a path read from the file system would. The raw bytes
    // are set only when a case passes them, so one name can appear both with and without its
    // native_path.
    const auto of = [&](const char* path, const QByteArray& native = {}) {
        ExtractResult r =
            result(QFile::decodeName(path), QStringLiteral("r"), text, QStringLiteral("v"));
        r.native_path = native;
        return r;
    };
    // The bytes B1 A8 are not valid UTF-8, so the decoded path has lost them and only native_path
    // can still carry them.
    const QByteArray gbk = "/d/\xB1\xA8.docx";
    // The results fill rows 2 to 7. Rows 2 and 3 can share a link, row 4 must replace it, and row
    // 5 must bring the first one back. Rows 6 and 7 have equal path text and differ only in
    // native_path, so reusing a link because the text matches would give row 7 the wrong URL.
    const QList<ExtractResult> results = {of("/x/a.docx"), of("/x/a.docx"), of("/x/b.docx"),
                                          of("/x/a.docx"), of(gbk),         of(gbk, gbk)};
    xlsx::WorkbookModel wb;
    xlsx::PictureStore pictures;
    xlsx::create_detail_sheet(wb, results, pictures);
    // Row 6 has no native bytes, so its URL encodes the decoded text, replacement characters
    // included. Row 7 instead ends in %B1%A8, the original bytes.
    const QByteArray decoded_url = QUrl::fromLocalFile(QFile::decodeName(gbk)).toEncoded();
    const QByteArray urls[] = {"file:///x/a.docx", "file:///x/a.docx", "file:///x/b.docx",
                               "file:///x/a.docx", decoded_url,        "file:///d/%B1%A8.docx"};
    const auto& links = wb.sheets()[0]->file_links();
    ASSERT_EQ(links.size(), std::size(urls));
    for (int row = 2; row < 2 + static_cast<int>(std::size(urls)); ++row) {
        SCOPED_TRACE(row);
        // The assertion comes before at(), which would throw on a missing key rather than report
        // the row.
        ASSERT_EQ(links.count({row, 1}), 1u);
        EXPECT_EQ(links.at({row, 1}).url, urls[row - 2]);
    }
}

// A name that is not UTF-8 shows U+FFFD, but its link opens the file by its own bytes.
TEST(FileLinks, ANameThatIsNotUtf8IsLinkedByItsBytes) {
    const QByteArray gbk = "/d/\xB1\xA8\xB8\xE6 a.docx"; // "报告" in GBK
    ExtractResult r = result(QFile::decodeName(gbk), QStringLiteral("r"),
                             RuleType::KEYWORD_AFTER, QStringLiteral("v"));
    // Without these bytes the URL could only be built from the decoded text, which no longer names
    // the file.
    r.native_path = gbk;
    xlsx::WorkbookModel wb;
    xlsx::PictureStore pictures;
    xlsx::create_summary_sheet(wb, {r}, pictures);
    xlsx::create_detail_sheet(wb, {r}, pictures);
    for (const auto& sheet : wb.sheets()) {
        ASSERT_EQ(sheet->file_links().size(), 1u);
        EXPECT_EQ(sheet->file_links().begin()->second.url,
                  QByteArray("file:///d/%B1%A8%B8%E6%20a.docx"));
    }
    // A UTF-8 name's bytes give the URL its text gives.
    EXPECT_EQ(xlsx::file_url(QStringLiteral("/d/报告.docx"), "/d/\xE6\x8A\xA5\xE5\x91\x8A.docx"),
              QUrl::fromLocalFile(QStringLiteral("/d/报告.docx")).toEncoded());
}

// Control characters, a noncharacter and half of a surrogate pair each leave the cell without a
// link, while a complete pair is accepted. The last case shows that surrogates are judged together
// and not refused one unit at a time.
TEST(FileLinks, NamesNoUrlCanCarryArePlainText) {
    const QString lone_surrogate = QStringLiteral("/d/a") + QChar(0xD800) + QStringLiteral(".docx");
    const QString pair =
        QStringLiteral("/d/") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(".docx");
    struct Case {
        QString path;
        bool linked;
    } const cases[] = {
        {QStringLiteral("/d/a\x01b.docx"), false},
        {QStringLiteral("/d/a\x7F.docx"), false},
        {QStringLiteral("/d/a\u0085.docx"), false},
        {QStringLiteral("/d/a\uFFFE.docx"), false},
        {lone_surrogate, false},
        {pair, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Each case gets a new workbook, so the number of links on its only sheet is 1 or 0 and
        // belongs to this path alone.
        xlsx::WorkbookModel wb;
        xlsx::PictureStore pictures;
        xlsx::create_detail_sheet(
            wb, {result(c.path, QStringLiteral("r"), RuleType::KEYWORD_AFTER, QStringLiteral("v"))},
            pictures);
        EXPECT_EQ(wb.sheets().front()->file_links().size(), c.linked ? 1u : 0u);
    }
}

TEST(FileLinks, PastTheLimitNamesArePlainText) {
    xlsx::WorkbookModel wb;
    xlsx::PictureStore pictures;
    QList<ExtractResult> results;
    // Two names more than the limit: the results fill rows 2 to n + 1, and the last two rows must
    // go without a link.
    const int n = xlsx::kMaxLinks + 2;
    for (int i = 0; i < n; ++i) {
        results << result(QStringLiteral("/d/%1.docx").arg(i), QStringLiteral("r"),
                          RuleType::KEYWORD_AFTER, QString());
    }
    xlsx::create_detail_sheet(wb, results, pictures);
    const xlsx::SheetGrid& ws = *wb.sheets().front();
    EXPECT_EQ(ws.file_links().size(), static_cast<std::size_t>(xlsx::kMaxLinks));
    // The map is ordered by row, so its last key is the last linked row. The first kMaxLinks
    // documents start at row 2 and therefore end at row kMaxLinks + 1, which shows that the links
    // are given from the top down.
    EXPECT_EQ(ws.file_links().rbegin()->first, std::make_pair(xlsx::kMaxLinks + 1, 1));
    // Row n + 1 holds the document numbered n - 1, since numbering starts at 0 and rows of results
    // at 2. Its name is still written although the link is not.
    EXPECT_EQ(ws.find(n + 1, 1)->text, QStringLiteral("%1.docx").arg(n - 1));
}

TEST(FileLinks, UrlsArePercentEncodedAndTipsFit) {
    // In a URL, #, ? and % would start a fragment, a query or an escape, so they must be encoded.
    // The characters ; & and ' may stand in a path and stay as they are.
    struct Case {
        QString path;
        QByteArray url;
    } const cases[] = {
        {QStringLiteral("/r/a.docx"), "file:///r/a.docx"},
        {QStringLiteral("/报告 2/#1 100%.docx"),
         "file:///%E6%8A%A5%E5%91%8A%202/%231%20100%25.docx"},
        {QStringLiteral("/a?b;c&d'e.docx"), "file:///a%3Fb;c&d'e.docx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(xlsx::file_url(c.path), c.url);
        EXPECT_EQ(xlsx::link_tip(c.path), QDir::toNativeSeparators(c.path));
    }
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // The path has 1 + 252 + 2 + 1 = 256 UTF-16 units, one too many. Keeping 254 units and adding
    // the ellipsis would end on the first half of the pair, so that half goes too and the tip has
    // 254 units.
    const QString deep =
        QStringLiteral("/") + QString(252, QLatin1Char('d')) + pair + QStringLiteral("x");
    EXPECT_EQ(xlsx::link_tip(deep),
              QStringLiteral("/") + QString(252, QLatin1Char('d')) + QChar(0x2026))
        << "cut to 255 units, never inside a pair";

    // Names a link cannot hold stay plain text.
    const QString lone = QStringLiteral("/a") + QChar(0xD800) + QStringLiteral(".docx");
    const struct {
        QString path;
        bool linked;
    } linkable[] = {
        {QStringLiteral("/报告/a b#1.docx"), true},
        {QStringLiteral("/a") + pair + QStringLiteral(".docx"), true},
        {QString(), false},
        {QStringLiteral("/a\nb.docx"), false},
        {QStringLiteral("/a\x01.docx"), false},
        {QStringLiteral("/a") + QChar(0xFFFE) + QStringLiteral(".docx"), false},
        {lone, false},
        {QStringLiteral("/") + QString(2071, QLatin1Char('a')), true}, // a URL of 2,079
        {QStringLiteral("/") + QString(2072, QLatin1Char('a')), false},
        {QStringLiteral("/") + QString(240, QChar(0x62A5)), false}, // 9 bytes each, encoded
    };
    for (const auto& c : linkable) {
        SCOPED_TRACE(c.path.left(20).toStdString());
        EXPECT_EQ(xlsx::can_link(c.path), c.linked);
        const auto link = xlsx::link_to(c.path);
        // link_to must agree with can_link in every case, so a caller may use either one to
        // decide.
        EXPECT_EQ(link.has_value(), c.linked);
        if (link) {
            // The outer parentheses keep the commas inside the braces from being read as
            // separators of the macro's arguments.
            EXPECT_EQ(*link, (xlsx::FileLink{c.path, xlsx::file_url(c.path)}));
        }
    }
}

} // namespace
} // namespace velmora
