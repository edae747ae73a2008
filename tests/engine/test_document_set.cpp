// The document set: what adding a file or a folder gives, with its exact error texts.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "docx_builder.h"
#include "docx_reader.h"
#include "relationship_types.h"
#include "word_processor.h"

using namespace velmora;
using testkit::DocxBuilder;

namespace {

class DocumentSet : public ::testing::Test {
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
    static QStringList names(const WordProcessor& p) {
        QStringList out;
        for (const WordDocument& d : p.documents) {
            out << d.file_name;
        }
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(DocumentSet, AddOneDocument) {
    WordProcessor p;
    const QString good = docx(QStringLiteral("报告.DOCX"), "工程名称：一号楼");
    const AddOutcome added = p.add_document(good);
    EXPECT_EQ(added.count, 1);
    EXPECT_TRUE(added.errors.isEmpty());
    ASSERT_EQ(p.documents.size(), 1u);
    EXPECT_EQ(p.documents[0].file_path, good);
    EXPECT_EQ(p.documents[0].file_name, QStringLiteral("报告.DOCX"));
    EXPECT_EQ(p.documents[0].get_paragraph_count(), 1);

    EXPECT_EQ(added.skipped, 0);
    const AddOutcome again = p.add_document(good);
    EXPECT_EQ(again.count, 0);
    EXPECT_TRUE(again.errors.isEmpty()) << "the same path text is skipped without an error";
    EXPECT_EQ(again.skipped, 1);

    const QString other_text = dir.path() + QStringLiteral("//报告.DOCX");
    EXPECT_EQ(p.add_document(other_text).count, 1) << "duplicates are told by the exact text";
}

TEST_F(DocumentSet, ErrorTexts) {
    WordProcessor p;
    const QString missing = path(QStringLiteral("无.docx"));
    const QString txt = raw(QStringLiteral("a.txt"), "hello");
    const std::string cfb = testkit::compound_file({"WordDocument"});
    const QString old =
        raw(QStringLiteral("旧.doc"), QByteArray(cfb.data(), static_cast<int>(cfb.size())));
    const QString fake = raw(QStringLiteral("fake.docx"), "not a zip");
    EXPECT_EQ(p.add_document(missing).errors,
              QStringList{QStringLiteral("文件不存在: ") + missing});
    EXPECT_EQ(p.add_document(txt).errors, QStringList{QStringLiteral("不是Word文档: ") + txt});
    for (const QString& bad : {old, fake}) {
        const AddOutcome o = p.add_document(bad);
        EXPECT_EQ(o.count, 0);
        ASSERT_EQ(o.errors.size(), 1);
        EXPECT_TRUE(
            o.errors[0].startsWith(QStringLiteral("无法打开文档 ") + bad + QStringLiteral(": ")))
            << o.errors[0].toStdString();
    }
    EXPECT_TRUE(p.documents.empty());
}

TEST_F(DocumentSet, FolderCountsErrorsAndSkipsLockFiles) {
    docx(QStringLiteral("a.docx"));
    docx(QStringLiteral("b.docx"));
    docx(QStringLiteral("sub/c.docx"));
    raw(QStringLiteral("notes.txt"), "x");
    raw(QStringLiteral("sub/broken.docx"), "no zip");
    raw(QStringLiteral("~$a.docx"), "lock");
    WordProcessor p;
    const AddOutcome o = p.add_documents_from_folder(dir.path());
    EXPECT_EQ(o.count, 3);
    ASSERT_EQ(o.errors.size(), 1);
    EXPECT_TRUE(o.errors[0].contains(QStringLiteral("broken.docx")));
    EXPECT_EQ(o.skipped, 0);
    const AddOutcome again = p.add_documents_from_folder(dir.path());
    EXPECT_EQ(again.count, 0) << "already added";
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(again.errors.size(), 1) << "the broken file is tried again";
}

// A pipe named like a document would block the walk for good, a device might never end, and a
// file larger than the reader's limit would be read into memory before being refused.
TEST_F(DocumentSet, PipesDevicesAndHugeFilesAreRefusedUnread) {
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

    WordProcessor p;
    const AddOutcome o = p.add_documents_from_folder(dir.path());
    EXPECT_EQ(o.count, 1);
    const auto opening = [](const QString& file, const char* reason) {
        return QStringLiteral("无法打开文档 %1: %2").arg(file, QString::fromUtf8(reason));
    };
    const char* const not_a_file = "不是普通文件（可能是管道或设备）";
    const QStringList expected = {
        opening(pipe, not_a_file), opening(device, not_a_file),
        opening(huge.fileName(), "文件过大（超过 1024 MiB），不予读取"),
        opening(not_zip.fileName(), "不是有效的 Word 文档（不是 zip 压缩包）")};
    EXPECT_EQ(o.errors.size(), expected.size());
    for (const QString& e : expected) {
        EXPECT_TRUE(o.errors.contains(e)) << o.errors.join(QLatin1Char('\n')).toStdString();
    }
}

// Documents are read on several threads and join the set one by one in the walk's order; a
// cancel keeps those added so far, and the next call adds the rest.
TEST_F(DocumentSet, LoadedInOrderOnThreadsAndCancelledBetweenDocuments) {
    for (int i = 0; i < 30; ++i) {
        docx(QStringLiteral("f/%1/d%2.docx").arg(i % 4).arg(i), "n" + std::to_string(i));
    }
    WordProcessor one;
    one.loading.jobs = 1;
    ASSERT_EQ(one.add_documents_from_folder(path(QStringLiteral("f"))).count, 30);

    WordProcessor p;
    tasks::CancelToken cancel;
    p.loading.jobs = 4;
    p.loading.cancel = &cancel;
    QList<int> done;
    p.loading.on_progress = [&](int d, int total) {
        done << d;
        EXPECT_EQ(total, 30);
    };
    QStringList added;
    p.on_document_added = [&](WordDocument& d) {
        added << d.file_path;
        if (added.size() == 5) {
            cancel.cancel();
        }
    };
    const AddOutcome first = p.add_documents_from_folder(path(QStringLiteral("f")));
    EXPECT_TRUE(first.cancelled);
    EXPECT_EQ(first.count, 5);
    ASSERT_EQ(p.documents.size(), 5u);
    EXPECT_EQ(done, (QList<int>{1, 2, 3, 4, 5}));

    p.loading.cancel = nullptr;
    p.loading.on_progress = [&](int, int total) { EXPECT_EQ(total, 25) << "the rest only"; };
    const AddOutcome rest = p.add_documents_from_folder(path(QStringLiteral("f")));
    EXPECT_FALSE(rest.cancelled);
    EXPECT_EQ(rest.count, 25);
    ASSERT_EQ(p.documents.size(), one.documents.size());
    for (std::size_t i = 0; i < p.documents.size(); ++i) {
        EXPECT_EQ(p.documents[i].file_path, one.documents[i].file_path);
        EXPECT_EQ(added[static_cast<int>(i)], one.documents[i].file_path);
        EXPECT_EQ(p.documents[i].doc->paragraphs.at(0).text,
                  one.documents[i].doc->paragraphs.at(0).text);
    }
}

// A path given twice in one call joins once; a document removed from the set may come back.
TEST_F(DocumentSet, EachPathOnceUntilRemoved) {
    const QString a = docx(QStringLiteral("a.docx"));
    const QString b = docx(QStringLiteral("b.docx"));
    WordProcessor p;
    const AddOutcome o = p.add_paths({FilePath::from_text(a), FilePath::from_text(b),
                                      FilePath::from_text(a), FilePath::from_text(dir.path())});
    EXPECT_EQ(o.count, 2);
    EXPECT_TRUE(o.errors.isEmpty());
    p.documents.erase(p.documents.begin());
    EXPECT_EQ(p.add_document(b).count, 0);
    EXPECT_EQ(p.add_document(a).count, 1) << "removed, so added again";
    p.documents.clear();
    EXPECT_EQ(p.add_documents_from_folder(dir.path()).count, 2);
}

TEST_F(DocumentSet, FolderWalkFilesBeforeSubfoldersDepthFirst) {
    docx(QStringLiteral("sub1/deep/d.docx"));
    docx(QStringLiteral("sub1/s1.docx"));
    docx(QStringLiteral("sub2/s2.docx"));
    docx(QStringLiteral("top.docx"));
    WordProcessor p;
    p.add_documents_from_folder(dir.path());
    const QStringList got = names(p);
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0], QStringLiteral("top.docx"));
    // sub1's own file comes right before its subfolder's; sub2 is walked before or after sub1.
    EXPECT_EQ(got.indexOf(QStringLiteral("s1.docx")) + 1, got.indexOf(QStringLiteral("d.docx")));
    for (const WordDocument& d : p.documents) {
        EXPECT_TRUE(d.file_path.startsWith(dir.path() + QLatin1Char('/')))
            << d.file_path.toStdString();
        EXPECT_FALSE(d.file_path.contains(QStringLiteral("//")));
    }
}

TEST_F(DocumentSet, FolderErrorsAndEmptyFolders) {
    WordProcessor p;
    const QString nowhere = path(QStringLiteral("none"));
    EXPECT_EQ(p.add_documents_from_folder(nowhere).errors,
              QStringList{QStringLiteral("文件夹不存在: ") + nowhere});
    QDir().mkpath(path(QStringLiteral("empty")));
    const AddOutcome o = p.add_documents_from_folder(path(QStringLiteral("empty")));
    EXPECT_EQ(o.count, 0);
    EXPECT_TRUE(o.errors.isEmpty());
}

TEST_F(DocumentSet, TablesByNumberAndImagesInRelationshipOrder) {
    const std::string png = testkit::png_bytes();
    const QString file =
        DocxBuilder()
            .table({{"a"}})
            .table({{"b"}})
            .relationship("ext", opc::kImageRelationship, "http://example.com/x.png", true)
            .image("rId7", png, "media/one.png")
            .image("rId2", "GIF89a", "media/two.gif", "image/gif")
            .write(path(QStringLiteral("t.docx")));
    WordProcessor p;
    ASSERT_EQ(p.add_document(file).count, 1);
    const WordDocument& d = p.documents[0];
    EXPECT_EQ(d.get_table_count(), 2);
    EXPECT_EQ(d.get_table(0), nullptr);
    EXPECT_NE(d.get_table(2), nullptr);
    EXPECT_EQ(d.get_table(3), nullptr);
    const QList<ImageRecord> images = d.get_all_images();
    ASSERT_EQ(images.size(), 2) << "the external picture closes up";
    EXPECT_EQ(images[0].id, QStringLiteral("media/one.png"));
    EXPECT_EQ(images[0].data, QByteArray(png.data(), static_cast<int>(png.size())));
    EXPECT_EQ(images[0].content_type, QStringLiteral("image/png"));
    EXPECT_EQ(images[1].content_type, QStringLiteral("image/gif"));

    const WordDocument absent{QStringLiteral("x"), QStringLiteral("x"), nullptr};
    EXPECT_EQ(absent.get_paragraph_count(), 0);
    EXPECT_TRUE(absent.get_all_images().isEmpty());
}

} // namespace
