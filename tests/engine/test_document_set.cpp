// The document set: what adding a file or a folder gives, with its exact error texts.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "document_file.h"
#include "docx_builder.h"
#include "docx_reader.h"
#include "engine_test_util.h"
#include "native_file.h"
#include "natural_order.h"
#include "relationship_types.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;

namespace {

std::string cell_xml_with_picture(const std::string& rel_id) {
    return testkit::cell_xml("<w:p>" + testkit::picture_run(rel_id) + "</w:p>");
}

class Documents : public ::testing::Test {
protected:
    QString path(const QString& rel) const { return dir.path() + QLatin1Char('/') + rel; }
    QString docx(const QString& rel, const std::string& text = "x") const {
        QDir().mkpath(QFileInfo(path(rel)).path());
        return DocxBuilder().paragraph(text).write(path(rel));
    }
    QString raw(const QString& rel, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile f(path(rel));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(rel);
    }
    static QStringList names(const DocumentSet& set) {
        QStringList out;
        for (const WordDocument& d : set.documents()) {
            out << d.file_name();
        }
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(Documents, AddOneDocument) {
    DocumentSet set;
    const QString good = docx(QStringLiteral("报告.DOCX"), "工程名称：一号楼");
    const AddOutcome added = add_path(set, good);
    EXPECT_EQ(added.added, 1);
    EXPECT_TRUE(added.errors.isEmpty());
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.at(0).path(), good);
    EXPECT_EQ(set.at(0).file_name(), QStringLiteral("报告.DOCX"));
    EXPECT_EQ(set.at(0).content().paragraphs.size(), 1u);
    EXPECT_EQ(set.find(good), &set.at(0));

    EXPECT_EQ(added.skipped, 0);
    const AddOutcome again = add_path(set, good);
    EXPECT_EQ(again.added, 0);
    EXPECT_TRUE(again.errors.isEmpty()) << "the same path text is skipped without an error";
    EXPECT_EQ(again.skipped, 1);

    const QString other_text = dir.path() + QStringLiteral("//报告.DOCX");
    EXPECT_EQ(add_path(set, other_text).added, 1) << "duplicates are told by the exact text";
    EXPECT_EQ(set.find(other_text), &set.at(1));
    EXPECT_EQ(set.find(path(QStringLiteral("其他.docx"))), nullptr);
}

// Each error is a line that names the path, its reason, and a kind a caller can branch on.
TEST_F(Documents, ErrorTextsAndKinds) {
    DocumentSet set;
    const QString missing = path(QStringLiteral("无.docx"));
    const QString txt = raw(QStringLiteral("a.txt"), "hello");
    const std::string cfb = testkit::compound_file({"WordDocument"});
    const QString old =
        raw(QStringLiteral("旧.doc"), QByteArray(cfb.data(), static_cast<int>(cfb.size())));
    const QString fake = raw(QStringLiteral("fake.docx"), "not a zip");
    const QString nowhere = path(QStringLiteral("none"));
    const struct {
        QString path;
        QString line;
        ErrorKind kind;
    } cases[] = {
        {missing, QStringLiteral("文件不存在: ") + missing, ErrorKind::NotFound},
        {txt, QStringLiteral("不是Word文档: ") + txt, ErrorKind::WrongKind},
        {fake, QStringLiteral("无法打开文档 %1: 不是有效的 Word 文档（不是 zip 压缩包）").arg(fake),
         ErrorKind::WrongKind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const AddOutcome o = add_path(set, c.path);
        EXPECT_EQ(o.added, 0);
        ASSERT_EQ(o.errors.size(), 1);
        EXPECT_EQ(o.errors[0].path, c.path);
        EXPECT_EQ(o.errors[0].error.text, c.line);
        EXPECT_EQ(o.errors[0].error.kind, c.kind);
        EXPECT_TRUE(c.line.endsWith(o.errors[0].reason) || c.line.startsWith(o.errors[0].reason))
            << o.errors[0].reason.toStdString();
    }
    const AddOutcome o = add_path(set, old);
    ASSERT_EQ(o.errors.size(), 1);
    EXPECT_TRUE(o.errors[0].error.text.startsWith(QStringLiteral("无法打开文档 ") + old +
                                                  QStringLiteral(": ")))
        << o.errors[0].error.text.toStdString();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(lines(add_path(set, nowhere).errors),
              QStringList{QStringLiteral("文件不存在: ") + nowhere});
}

// The set keeps the errors of its paths, one per path, until the path loads or the set is
// cleared.
TEST_F(Documents, ErrorsStayUntilThePathLoads) {
    DocumentSet set;
    const QString later = path(QStringLiteral("later.docx"));
    const QString txt = raw(QStringLiteral("a.txt"), "hello");
    add_path(set, later);
    add_path(set, txt);
    add_path(set, later);
    ASSERT_EQ(set.errors().size(), 2) << "a path that fails again replaces its error";
    EXPECT_EQ(set.errors()[0].path, txt);
    EXPECT_EQ(set.errors()[1].path, later);
    docx(QStringLiteral("later.docx"));
    EXPECT_EQ(add_path(set, later).added, 1);
    ASSERT_EQ(set.errors().size(), 1);
    EXPECT_EQ(set.errors()[0].path, txt);
    set.clear();
    EXPECT_TRUE(set.errors().isEmpty());
    EXPECT_TRUE(set.empty());
}

TEST_F(Documents, FolderCountsErrorsAndSkipsLockFiles) {
    docx(QStringLiteral("a.docx"));
    docx(QStringLiteral("b.docx"));
    docx(QStringLiteral("sub/c.docx"));
    raw(QStringLiteral("notes.txt"), "x");
    raw(QStringLiteral("sub/broken.docx"), "no zip");
    raw(QStringLiteral("~$a.docx"), "lock");
    DocumentSet set;
    const AddOutcome o = add_path(set, dir.path());
    EXPECT_EQ(o.added, 3);
    ASSERT_EQ(o.errors.size(), 1);
    EXPECT_TRUE(o.errors[0].error.text.contains(QStringLiteral("broken.docx")));
    EXPECT_EQ(o.skipped, 0);
    const AddOutcome again = add_path(set, dir.path());
    EXPECT_EQ(again.added, 0) << "already added";
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(again.errors.size(), 1) << "the broken file is tried again";
}

// A pipe named like a document would block the walk for good, a device might never end, and a
// file larger than the reader's limit would be read into memory before being refused.
TEST_F(Documents, PipesDevicesAndHugeFilesAreRefusedUnread) {
    docx(QStringLiteral("a.docx"));
    const QString pipe = path(QStringLiteral("pipe.docx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = path(QStringLiteral("zero.docx"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    QFile huge(path(QStringLiteral("huge.docx")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize((1ll << 30) + 1)); // sparse: no disk space, nothing to read
    huge.close();
    // Exactly the size the reader still takes, but no zip by its first bytes: never read whole.
    QFile not_zip(path(QStringLiteral("not-zip.docx")));
    ASSERT_TRUE(not_zip.open(QIODevice::WriteOnly));
    ASSERT_TRUE(not_zip.resize(1ll << 30));
    not_zip.close();

    DocumentSet set;
    const AddOutcome o = add_path(set, dir.path());
    EXPECT_EQ(o.added, 1);
    const auto opening = [](const QString& file, const char* reason) {
        return QStringLiteral("无法打开文档 %1: %2").arg(file, QString::fromUtf8(reason));
    };
    const char* const not_a_file = "不是普通文件（可能是管道或设备）";
    const QStringList expected = {
        opening(pipe, not_a_file), opening(device, not_a_file),
        opening(huge.fileName(), "文件过大（超过 1024 MiB），不予读取"),
        opening(not_zip.fileName(), "不是有效的 Word 文档（不是 zip 压缩包）")};
    const QStringList got = lines(o.errors);
    EXPECT_EQ(got.size(), expected.size());
    for (const QString& e : expected) {
        EXPECT_TRUE(got.contains(e)) << got.join(QLatin1Char('\n')).toStdString();
    }
}

// Documents are read on several threads and handed on one by one in the walk's order; a cancel
// keeps those handed on so far, and the next call adds the rest.
TEST_F(Documents, LoadedInOrderOnThreadsAndCancelledBetweenDocuments) {
    for (int i = 0; i < 30; ++i) {
        docx(QStringLiteral("f/%1/d%2.docx").arg(i % 4).arg(i), "n" + std::to_string(i));
    }
    const QList<FilePath> folder{FilePath::from_text(path(QStringLiteral("f")))};
    DocumentSet one;
    LoadOptions alone;
    alone.jobs = 1;
    ASSERT_EQ(one.add(folder, alone).added, 30);

    tasks::CancelToken cancel;
    LoadOptions options;
    options.jobs = 4;
    options.cancel = &cancel;
    QList<int> done;
    options.on_progress = [&](int d, int total) {
        done << d;
        EXPECT_EQ(total, 30);
    };
    std::vector<WordDocument> taken;
    QSet<QByteArray> known;
    const auto take = [&](WordDocument&& d) {
        known.insert(d.native_path());
        taken.push_back(std::move(d));
        if (taken.size() == 5) {
            cancel.cancel();
        }
    };
    const auto is_known = [&](const QByteArray& native) { return known.contains(native); };
    const AddOutcome first = load_documents(folder, options, is_known, take);
    EXPECT_TRUE(first.cancelled);
    EXPECT_EQ(first.added, 5);
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(done, (QList<int>{1, 2, 3, 4, 5}));

    options.cancel = nullptr;
    options.on_progress = [&](int, int total) { EXPECT_EQ(total, 25) << "the rest only"; };
    const AddOutcome rest = load_documents(folder, options, is_known, take);
    EXPECT_FALSE(rest.cancelled);
    EXPECT_EQ(rest.added, 25);
    EXPECT_EQ(rest.skipped, 5);
    ASSERT_EQ(taken.size(), one.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].path(), one.at(i).path());
        EXPECT_EQ(taken[i].content().paragraphs.at(0).text,
                  one.at(i).content().paragraphs.at(0).text);
    }
}

// A file that goes between the walk and its opening is an error, never a document without
// content.
TEST_F(Documents, AFileGoneBeforeItIsOpenedIsAnError) {
    const QString first = docx(QStringLiteral("f/1.docx"));
    const QString second = docx(QStringLiteral("f/2.docx"));
    LoadOptions one_by_one;
    one_by_one.jobs = 1; // the second is opened only after the first is handed on
    QStringList taken;
    const AddOutcome o = load_documents({FilePath::from_text(first), FilePath::from_text(second)},
                                        one_by_one, {}, [&](WordDocument&& d) {
                                            taken << d.path();
                                            QFile::remove(second);
                                        });
    EXPECT_EQ(taken, QStringList{first});
    EXPECT_EQ(o.added, 1);
    ASSERT_EQ(o.errors.size(), 1);
    EXPECT_EQ(o.errors[0].error.kind, ErrorKind::NotFound);
    EXPECT_EQ(o.errors[0].error.text, QStringLiteral("文件不存在: ") + second);
}

// A path given twice in one call joins once; a document removed from the set may come back; a
// copy of the set is a set of its own.
TEST_F(Documents, EachPathOnceUntilRemoved) {
    const QString a = docx(QStringLiteral("a.docx"));
    const QString b = docx(QStringLiteral("b.docx"));
    DocumentSet set;
    const AddOutcome o = set.add({FilePath::from_text(a), FilePath::from_text(b),
                                  FilePath::from_text(a), FilePath::from_text(dir.path())});
    EXPECT_EQ(o.added, 2);
    EXPECT_TRUE(o.errors.isEmpty());
    const DocumentSet copy = set;
    set.remove(0);
    EXPECT_EQ(add_path(set, b).added, 0);
    EXPECT_EQ(add_path(set, a).added, 1) << "removed, so added again";
    EXPECT_EQ(names(set), (QStringList{QStringLiteral("b.docx"), QStringLiteral("a.docx")}));
    EXPECT_EQ(names(copy), (QStringList{QStringLiteral("a.docx"), QStringLiteral("b.docx")}));
    EXPECT_EQ(&copy.at(1).content(), &set.at(0).content()) << "copies share the content";
    set.clear();
    EXPECT_EQ(add_path(set, dir.path()).added, 2);
}

// Folder by folder as a file manager shows them, whatever order the file system keeps:
// each folder's own documents in natural order, then its subfolders, in that order too.
TEST_F(Documents, FolderWalkInNaturalOrderFolderByFolder) {
    // Made out of order, so that creation order cannot pass for name order.
    for (const char* rel : {"批次B/report_10.docx", "批次A/子/d.docx", "report_10.docx",
                            "批次A/report_2.docx", "Report_9.docx", "批次B/report_2.docx",
                            "report_2.docx", "批次A/report_10.docx", "a10b.docx", "a9c.docx"}) {
        docx(QString::fromUtf8(rel));
    }
    DocumentSet set;
    add_path(set, dir.path());
    QStringList got;
    for (const WordDocument& d : set.documents()) {
        EXPECT_TRUE(d.path().startsWith(dir.path() + QLatin1Char('/'))) << d.path().toStdString();
        EXPECT_FALSE(d.path().contains(QStringLiteral("//")));
        got << d.path().mid(dir.path().size() + 1);
    }
    EXPECT_EQ(got,
              (QStringList{QStringLiteral("a9c.docx"), QStringLiteral("a10b.docx"),
                           QStringLiteral("report_2.docx"), QStringLiteral("Report_9.docx"),
                           QStringLiteral("report_10.docx"), QStringLiteral("批次A/report_2.docx"),
                           QStringLiteral("批次A/report_10.docx"),
                           QStringLiteral("批次A/子/d.docx"), QStringLiteral("批次B/report_2.docx"),
                           QStringLiteral("批次B/report_10.docx")}));
}

TEST(NaturalOrder, ComparesAsAFileManagerShows) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"report_2", "report_10"},        // numbers by value
        {"report_00301", "report_00318"}, // zero-padded numbers too
        {"x_9", "x_0010"},                // leading zeros do not make a number larger
        {"a", "B"},                       // case-insensitively
        {"B", "b"},                       // equal but for case: still one order
        {"x_01", "x_1"},                  // equal but for zeros: still one order
        {"批次A", "批次B"},               // Chinese by code point
        {"报告", "报告1"},                // a prefix first
        {"9", "a"},                       // digits before letters, as by code point
        {"n99999999999999999999", "n100000000000000000000"}, // beyond any integer
        {"\xef\xbd\x81", "\xf0\x9d\x90\x80"}, // U+FF41 before U+1D400, not as UTF-16 orders them
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.before);
        const QString b = QString::fromUtf8(c.after);
        EXPECT_LT(natural_compare(a, b), 0) << c.before << " < " << c.after;
        EXPECT_GT(natural_compare(b, a), 0) << c.after << " > " << c.before;
        EXPECT_EQ(natural_compare(a, a), 0) << c.before;
    }
}

// The template in use, lying among the reports, is no report: a walk passes it over and says
// so; named on its own it still loads.
TEST_F(Documents, AWalkPassesOverTheTemplateInUse) {
    docx(QStringLiteral("r1.docx"));
    const QString tpl = docx(QStringLiteral("sub/r1_模板.docx"));
    docx(QStringLiteral("sub/r2.docx"));
    LoadOptions options;
    // Reached through another spelling of its folder: still the same file.
    options.passed_over << FilePath::from_text(dir.path() +
                                               QStringLiteral("/sub/../sub/r1_模板.docx"));
    DocumentSet set;
    const AddOutcome o = add_path(set, dir.path(), options);
    EXPECT_EQ(names(set), (QStringList{QStringLiteral("r1.docx"), QStringLiteral("r2.docx")}));
    EXPECT_EQ(o.passed_over, QStringList{tpl});
    EXPECT_EQ(o.added, 2);
    EXPECT_EQ(add_path(set, tpl, options).added, 1);
}

TEST_F(Documents, EmptyFolders) {
    DocumentSet set;
    QDir().mkpath(path(QStringLiteral("empty")));
    const AddOutcome o = add_path(set, path(QStringLiteral("empty")));
    EXPECT_EQ(o.added, 0);
    EXPECT_TRUE(o.errors.isEmpty());
}

TEST_F(Documents, TablesByNumberAndImagesInRelationshipOrder) {
    const std::string png = testkit::png_bytes();
    const QString file =
        DocxBuilder()
            .table({{"a"}})
            .table({{"b"}})
            .relationship("ext", opc::kImageRelationship, "http://example.com/x.png", true)
            .image("rId7", png, "media/one.png")
            .image("rId2", "GIF89a", "media/two.gif", "image/gif")
            .write(path(QStringLiteral("t.docx")));
    DocumentSet set;
    ASSERT_EQ(add_path(set, file).added, 1);
    const WordDocument& d = set.at(0);
    EXPECT_EQ(extraction::get_table(d, 0), nullptr);
    EXPECT_EQ(extraction::get_table(d, 2), &d.content().tables[1]);
    EXPECT_EQ(extraction::get_table(d, 3), nullptr);
    const QList<ImageRecord> images = extraction::get_all_images(d);
    ASSERT_EQ(images.size(), 2) << "the external picture closes up";
    EXPECT_EQ(images[0].id, QStringLiteral("media/one.png"));
    EXPECT_EQ(images[0].data, QByteArray(png.data(), static_cast<int>(png.size())));
    EXPECT_EQ(images[0].content_type, QStringLiteral("image/png"));
    EXPECT_EQ(images[1].content_type, QStringLiteral("image/gif"));
    EXPECT_TRUE(extraction::get_all_images(empty_document()).isEmpty());
}

// A loaded document keeps where its pictures are, not their bytes: they are read again from
// the file when wanted, and a file changed or gone since gives none rather than another picture.
TEST_F(Documents, PicturesAreReadAgainFromTheirFileNotHeld) {
    const std::string png = testkit::png_bytes(40, 30);
    const QString file =
        DocxBuilder().image("rId1", png, "media/p.png").write(path(QStringLiteral("p.docx")));
    DocumentSet set;
    ASSERT_EQ(add_path(set, file).added, 1);
    const docx::Part& part = set.at(0).content().parts.at(0);
    EXPECT_EQ(part.bytes, nullptr);
    EXPECT_EQ(part.size, png.size());
    const QList<ImageRecord> images = extraction::get_all_images(set.at(0));
    ASSERT_EQ(images.size(), 1);
    set.clear();
    EXPECT_EQ(images[0].data.size(), static_cast<qint64>(png.size()));
    EXPECT_EQ(images[0].data.head(8), QByteArray::fromStdString(png.substr(0, 8)));
    // The deflated data, for a workbook to take as it is, once the bytes were read whole.
    EXPECT_FALSE(images[0].data.deflated());
    EXPECT_EQ(images[0].data.read(), QByteArray::fromStdString(png));
    const std::string deflated = testkit::deflate_raw(png);
    ASSERT_TRUE(images[0].data.deflated());
    EXPECT_EQ(images[0].data.deflated()->deflated_size, static_cast<qint64>(deflated.size()));
    EXPECT_EQ(images[0].data.read_deflated(), QByteArray::fromStdString(deflated));

    DocxBuilder().image("rId1", testkit::png_bytes(30, 40, 0xFF0000), "media/p.png").write(file);
    EXPECT_TRUE(images[0].data.read().isEmpty()) << "another picture under the same name";
    EXPECT_TRUE(images[0].data.read_deflated().isEmpty());
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(images[0].data.read().isEmpty());
}

// A document's file is read to its end as it is when read, which may be past the size it had
// when opened; a limit stops it a byte past, for the caller to refuse.
TEST_F(Documents, AFileIsReadToItsEndOrToABytePastTheLimit) {
    const QString file = raw(QStringLiteral("grows.docx"), QByteArray(1000, 'a'));
    DocumentFile opened;
    ASSERT_TRUE(opened.open(FilePath::from_text(file)));
    EXPECT_EQ(opened.size(), 1000);
    QFile more(file);
    ASSERT_TRUE(more.open(QIODevice::Append));
    more.write(QByteArray(5000, 'b'));
    more.close();
    const Result<QByteArray> head = opened.head(8);
    ASSERT_TRUE(head);
    EXPECT_EQ(head.value(), QByteArray(8, 'a'));
    const Result<QByteArray> all = opened.read_all(1 << 20);
    ASSERT_TRUE(all);
    EXPECT_EQ(all.value(), QByteArray(1000, 'a') + QByteArray(5000, 'b'));
    const Result<QByteArray> cut = opened.read_all(3000);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 3001);

    DocumentFile folder;
    EXPECT_FALSE(folder.open(FilePath::from_text(dir.path()))) << "only regular files";
    DocumentFile missing;
    EXPECT_FALSE(missing.open(FilePath::from_text(path(QStringLiteral("none.docx")))));
}

// A picture part whose bytes disagree with the zip's directory is found out where it is read
// again, not when its document loads: it keeps its number and its cell, and reads as nothing,
// so that a rule never takes the picture after it instead.
TEST_F(Documents, ADamagedPictureKeepsItsNumberAndItsCell) {
    const std::string first = testkit::png_bytes(30, 20, 0x00FF00);
    const std::string last = testkit::png_bytes(20, 30, 0xFF0000);
    const struct {
        const char* name;
        void (*apply)(testkit::ZipEntry& entry);
    } damages[] = {
        {"wrong_crc", [](testkit::ZipEntry& e) { e.declared_crc = 0x12345678; }},
        {"deflate_cut_short", [](testkit::ZipEntry& e) { e.cut = 40; }},
        {"declared_larger", [](testkit::ZipEntry& e) { e.declared_size = 3 * e.data.size(); }},
        {"declared_smaller", [](testkit::ZipEntry& e) { e.declared_size = 100; }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<testkit::ZipEntry> entries =
            DocxBuilder()
                .xml(tbl(2, tr(cell_xml_with_picture("rId2") + cell_xml_with_picture("rId3"))))
                .image("rId1", first, "media/1.png")
                .image("rId2", testkit::png_bytes(300, 200) + std::string(3000, 'd'), "media/2.png")
                .image("rId3", last, "media/3.png")
                .entries();
        for (testkit::ZipEntry& e : entries) {
            if (e.name == "word/media/2.png") {
                damage.apply(e);
            }
        }
        const QString file =
            testkit::write_file(path(QStringLiteral("d.docx")), testkit::raw_zip(entries));
        DocumentSet set;
        const AddOutcome added = add_path(set, file);
        ASSERT_EQ(added.added, 1) << lines(added.errors).join(QLatin1Char('\n')).toStdString();
        const WordDocument& d = set.at(0);

        ExtractRule by_number;
        by_number.type = RuleType::IMAGE;
        const auto number = [&](int i) {
            by_number.image_index = i;
            return extract_by_rule(d, by_number);
        };
        ExtractRule by_cell;
        by_cell.type = RuleType::IMAGE;
        const auto cell = [&](int column) {
            by_cell.column = column;
            return extract_by_rule(d, by_cell);
        };
        for (const ExtractContent& damaged : {number(1), cell(1)}) {
            const ImageRecord* image = as_image(damaged);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->id, QStringLiteral("media/2.png"));
            EXPECT_FALSE(image->data.isEmpty()) << "a picture that cannot be read, not none";
            EXPECT_TRUE(image->data.read().isEmpty());
        }
        for (const ExtractContent& good : {number(2), cell(2)}) {
            const ImageRecord* image = as_image(good);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->id, QStringLiteral("media/3.png"));
            EXPECT_EQ(image->data.read(), QByteArray::fromStdString(last));
        }
        EXPECT_EQ(as_image(number(0))->data.read(), QByteArray::fromStdString(first));
        EXPECT_EQ(as_image(number(3)), nullptr);
    }
}

// A file is read at any offset without a position of its own: what one read asks for never
// moves where another starts.
TEST_F(Documents, InputFileReadsAtAnyOffset) {
    InputFile file;
    ASSERT_TRUE(file.open(FilePath::from_text(raw(QStringLiteral("f.bin"), "0123456789"))));
    EXPECT_EQ(file.size(), 10);
    EXPECT_EQ(file.read_at(3, 2), "34");
    EXPECT_EQ(file.head(4).value(), "0123");
    EXPECT_EQ(file.read_at(8, 5), "89") << "fewer at the end";
    EXPECT_EQ(file.read_at(10, 5), "");
    EXPECT_EQ(file.read_at(50, 1 << 20), "") << "nothing past the end, whatever is asked";
    EXPECT_EQ(file.head(100).value(), "0123456789");
    EXPECT_EQ(file.read_all().value(), "0123456789");
    char three[3] = {};
    EXPECT_EQ(file.read_at(7, three, 3), 3);
    EXPECT_EQ(QByteArray(three, 3), "789");
#ifdef Q_OS_LINUX
    // A file of the system's whose size says 0 is read to its end.
    InputFile status;
    ASSERT_TRUE(status.open(FilePath::from_text(QStringLiteral("/proc/self/status"))));
    EXPECT_EQ(status.size(), 0);
    EXPECT_TRUE(status.read_all().value().startsWith("Name:"));
#endif
}

} // namespace
