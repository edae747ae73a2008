// Saving never destroys an earlier workbook: failures name their cause, leave what was there
// byte for byte, and leave no temporary file behind.

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "excel_exporter.h"
#include "ordered_tasks.h"
#include "docx_builder.h"
#include "scenarios.h"
#include "zip_reader.h"

using namespace velmora;
using exportkit::encoded_image;
using exportkit::image_record;
using exportkit::result;

namespace {

QList<ExtractResult> sample() {
    // A picture with noise, so that the package is larger than its compression could hide.
    QImage noise(300, 300, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, and unsigned arithmetic wraps by
    // definition. The shift drops the lowest bits, the least random ones of such a generator. 300
    // * 300 pixels of three noisy bytes are about 270000 bytes that PNG can hardly shrink.
    unsigned state = 12345;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            state = state * 1103515245u + 12345u;
            noise.setPixel(x, y, state >> 8);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    // One text and one picture of the same document, so an export of the sample has to deal with
    // both kinds of value.
    return {result(QStringLiteral("/d/a.docx"), QStringLiteral("名称"), RuleType::KEYWORD_AFTER,
                   QStringLiteral("一号楼")),
            result(QStringLiteral("/d/a.docx"), QStringLiteral("照片"), RuleType::IMAGE,
                   image_record(png))};
}

// Each test works in a temporary folder of its own, removed with the fixture. This lets a test
// list the whole folder and treat any unexpected entry as a leftover.
class Save : public ::testing::Test {
protected:
    QString path(const QString& rel) const { return dir.filePath(rel); }
    // Returns the bytes it was given, so that a test can keep them and compare the file with them
    // later.
    QByteArray write(const QString& rel, const QByteArray& bytes) const {
        QFile f(path(rel));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return bytes;
    }
    // A file that cannot be opened reads as empty. The earlier contents used in these tests are
    // not empty, so a workbook that has vanished still fails the comparison.
    static QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden entries are listed too, so a temporary file whose name starts with a dot is not
    // missed.
    QStringList entries(const QString& rel = {}) const {
        return QDir(path(rel)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name);
    }
    QTemporaryDir dir;
};

TEST_F(Save, MissingFolderIsNamed) {
    const QString target = path(QStringLiteral("missing/out.xlsx"));
    const Result<ExportReport> out = export_results(target, sample());
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(out.error().text, QStringLiteral("无法保存工作簿 %1: 文件夹不存在：%2")
                                    .arg(target, path(QStringLiteral("missing"))));
    // The missing folder must not be created on the way to the failure.
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(Save, PathUnderAFileLeavesTheFileAsItWas) {
    const QByteArray earlier = write(QStringLiteral("report.xlsx"), "earlier workbook");
    const QString target = path(QStringLiteral("report.xlsx/out.xlsx"));
    const Result<ExportReport> out = export_results(target, sample());
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind, ErrorKind::WrongKind);
    EXPECT_EQ(out.error().text, QStringLiteral("无法保存工作簿 %1: %2 不是文件夹")
                                    .arg(target, path(QStringLiteral("report.xlsx"))));
    EXPECT_EQ(read(path(QStringLiteral("report.xlsx"))), earlier);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("report.xlsx")});
}

TEST_F(Save, FolderGivenAsTheFileIsLeftAsItWas) {
    QDir(dir.path()).mkdir(QStringLiteral("book.xlsx"));
    const QByteArray earlier = write(QStringLiteral("book.xlsx/earlier.xlsx"), "earlier");
    const QString target = path(QStringLiteral("book.xlsx"));
    const Result<ExportReport> out = export_results(target, sample());
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind, ErrorKind::WrongKind);
    EXPECT_TRUE(out.error().text.startsWith(QStringLiteral("无法保存工作簿 %1: ").arg(target)));
    EXPECT_TRUE(out.error().text.contains(QStringLiteral("是一个文件夹")))
        << out.error().text.toStdString();
    // Both the folder and what is in it are checked: the export must neither replace the folder
    // nor leave a file beside or inside it.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("book.xlsx")});
    EXPECT_EQ(entries(QStringLiteral("book.xlsx")), QStringList{QStringLiteral("earlier.xlsx")});
    EXPECT_EQ(read(path(QStringLiteral("book.xlsx/earlier.xlsx"))), earlier);
}

struct ChildOutcome {
    bool exported = false;
    QString error;
};

// Exports in a child process whose files may not grow past 32 KiB: a real failure half-way
// through the write (root ignores permissions, not this limit).
ChildOutcome export_with_small_file_limit(const QString& target,
                                          const QList<ExtractResult>& results) {
    // The pipe carries the error text back from the child. If it cannot be made, the empty error
    // fails the caller's check of the message.
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // By default SIGXFSZ kills a process that writes past the limit. Ignored, it lets the
        // write fail with an error, which the export can then report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{32 * 1024, 32 * 1024};
        // Set after the fork, the limit binds the child alone, and the test process can go on
        // writing files of any size.
        setrlimit(RLIMIT_FSIZE, &limit);
        const Result<ExportReport> out = export_results(target, results);
        const QByteArray error = out ? QByteArray() : out.error().text.toUtf8();
        (void)!::write(fds[1], error.constData(), static_cast<size_t>(error.size()));
        // Status 0 stands for the expected outcome, a failed export. _exit skips the exit handlers
        // and does not flush output buffers copied from the parent, so gtest's output is not
        // printed twice.
        _exit(out ? 1 : 0);
    }
    // The parent has to close its copy of the writing end, or the read loop below would never see
    // the end of the data.
    close(fds[1]);
    QByteArray error;
    char buf[512];
    // The pipe is emptied before waiting for the child. In the other order, a child blocked on a
    // full pipe and a waiting parent would hold each other up.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) {
        error.append(buf, static_cast<int>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Any ending other than a normal exit with status 0 counts as exported, so a child that
    // crashes fails the test instead of passing for a failed save.
    return {!(WIFEXITED(status) && WEXITSTATUS(status) == 0), QString::fromUtf8(error)};
}

TEST_F(Save, FailureWhileWritingKeepsTheEarlierWorkbook) {
    QString big_text;
    for (int i = 0; i < 200000; ++i) {
        // 7919 and 20000 have no common factor, so the characters repeat only after 20000 of them.
        // That is 60000 bytes of UTF-8, beyond the 32 KiB deflate looks back, so it cannot shorten
        // the text by finding the repeat. The largest product, 199999 * 7919, still fits in an
        // int.
        big_text += QChar(0x4E00 + (i * 7919) % 20000);
    }
    const struct {
        const char* name;
        QList<ExtractResult> results;
    } cases[] = {
        {"a large picture", sample()},
        {"large texts",
         {result(QStringLiteral("/d/a.docx"), QStringLiteral("r"), RuleType::KEYWORD_AFTER,
                 big_text.left(30000)),
          result(QStringLiteral("/d/a.docx"), QStringLiteral("s"), RuleType::KEYWORD_AFTER,
                 big_text.mid(30000, 30000))}},
    };
    const QByteArray earlier = write(QStringLiteral("out.xlsx"), "earlier workbook");
    const QString target = path(QStringLiteral("out.xlsx"));
    // Both cases run against the same earlier file, which the first failure must have left whole
    // for the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildOutcome out = export_with_small_file_limit(target, c.results);
        EXPECT_FALSE(out.exported);
        EXPECT_TRUE(out.error.startsWith(QStringLiteral("无法保存工作簿 %1: ").arg(target)))
            << out.error.toStdString();
        EXPECT_EQ(read(target), earlier);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("out.xlsx")});
    }
}

TEST_F(Save, ReplacesAnEarlierWorkbookKeepingItsPermissions) {
    write(QStringLiteral("out.xlsx"), "earlier workbook");
    const QString target = path(QStringLiteral("out.xlsx"));
    // 0640 differs from the 0644 a new file gets under the common umask, so the mode found at the
    // end must have been taken over from the earlier file.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    const Result<ExportReport> out = export_results(target, sample());
    ASSERT_TRUE(out) << out.error().text.toStdString();
    EXPECT_TRUE(read(target).startsWith("PK\x03\x04"));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("out.xlsx")});
}

TEST_F(Save, NewWorkbookGetsTheUsualPermissionsAndNoLeftovers) {
    // The umask belongs to the whole process, so it is fixed for the export and put back
    // afterwards. With 022, a file created as 0666 ends up as 0644.
    const mode_t old_mask = umask(022);
    const QString target = path(QStringLiteral("新建.xlsx"));
    const QByteArray tmp_before = qgetenv("TMPDIR");
    const QString spool = path(QStringLiteral("spool"));
    QDir().mkpath(spool);
    qputenv("TMPDIR", QFile::encodeName(spool));
    const Result<ExportReport> out = export_results(target, sample());
    // The environment and the umask are restored before the first assertion, because a failed
    // ASSERT returns at once and would leave them changed for later tests.
    qputenv("TMPDIR", tmp_before);
    umask(old_mask);
    ASSERT_TRUE(out) << out.error().text.toStdString();
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("spool"), QStringLiteral("新建.xlsx")}));
    EXPECT_TRUE(entries(QStringLiteral("spool")).isEmpty()) << "spooled pictures are removed";
}

// A picture its document keeps deflated goes into the workbook as that deflated data; data
// changed since the picture was checked fails the export rather than store another picture.
TEST_F(Save, PicturesKeptDeflatedGoInAsTheyAreOrNotAtAll) {
    struct KeptDeflated : PictureSource {
        QByteArray bytes = encoded_image(40, 30, "PNG");
        // Raw deflate data without a zlib header, the form a ZIP entry holds. It is built from
        // bytes, so it has to be declared after it: members are initialised in order of
        // declaration.
        QByteArray data = QByteArray::fromStdString(testkit::deflate_raw(bytes.toStdString()));
        bool changed = false;
        QByteArray read() const override { return bytes; }
        std::optional<DeflatedForm> deflated() const override {
            // The checksum is taken over the uncompressed picture, as a ZIP entry requires, while
            // the size reported with it is that of the deflated data.
            const auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size()));
            return DeflatedForm{data.size(), static_cast<quint32>(crc)};
        }
        // Once changed is set, this returns nothing while deflated() still reports the old size
        // and checksum, so the mismatch shows only when the data is fetched.
        QByteArray read_deflated() const override { return changed ? QByteArray() : data; }
    };
    const auto kept = std::make_shared<KeptDeflated>();
    const QList<ExtractResult> results = {
        result(QStringLiteral("/d/a.docx"), QStringLiteral("照片"), RuleType::IMAGE,
               ImageRecord{QStringLiteral("media/a.png"), PictureBytes(kept, kept->bytes.size()),
                           QStringLiteral("image/png")})};
    const QString target = path(QStringLiteral("out.xlsx"));
    ASSERT_TRUE(export_results(target, results));
    int pictures = 0;
    for (const testkit::ZipEntry& e : testkit::read_zip(target)) {
        if (e.name.rfind("xl/media/", 0) == 0) {
            ++pictures;
            // The entry is marked as deflated although it is a PNG, and its content must still
            // come out as the original picture.
            EXPECT_TRUE(e.deflate);
            EXPECT_EQ(e.data, kept->bytes.toStdString());
        }
    }
    EXPECT_EQ(pictures, 1);

    // The results hold the same source, so setting the flag here affects the second export. The
    // first workbook is now the earlier one that has to survive.
    kept->changed = true;
    const QByteArray earlier = read(target);
    const Result<ExportReport> out = export_results(target, results);
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error().text.startsWith(QStringLiteral("无法保存工作簿 %1: ").arg(target)))
        << out.error().text.toStdString();
    EXPECT_EQ(read(target), earlier);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("out.xlsx")});
}

// A cancel, whenever it comes, leaves either the earlier workbook as it was or a complete new
// one, and never a temporary file (the spool of smaller pictures included); one asked for
// before the export writes nothing at all.
TEST_F(Save, CancelledExportLeavesTheEarlierWorkbook) {
    const QString target = path(QStringLiteral("out.xlsx"));
    const QString spool = path(QStringLiteral("spool"));
    QDir().mkpath(spool);
    const QByteArray tmp_before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(spool));
    // 40 samples make 80 results. Each sample encodes its picture anew, so the pictures are equal
    // but lie in separate buffers.
    QList<ExtractResult> many;
    for (int i = 0; i < 40; ++i) {
        many += sample();
    }
    int cancelled = 0;
    // -1 cancels before the export starts. The other delays race with it, and either outcome is
    // accepted for them.
    for (const int delay_ms : {-1, 0, 2, 10, 40, 200}) {
        SCOPED_TRACE(delay_ms);
        // Written anew each round, since an export that finished in the round before has replaced
        // it with a real workbook.
        const QByteArray earlier = write(QStringLiteral("out.xlsx"), "earlier workbook");
        tasks::CancelToken cancel;
        if (delay_ms < 0) {
            cancel.cancel();
        }
        std::thread canceller([&] {
            if (delay_ms >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                cancel.cancel();
            }
        });
        ExportOptions options;
        options.cancel = &cancel;
        options.picture_size = 200; // every picture made smaller, and so spooled
        const Result<ExportReport> out = export_results(target, many, options);
        // Joined before any check and before the token goes out of scope: the thread uses the
        // token by reference, and destroying an unjoined thread ends the program.
        canceller.join();
        if (!out) {
            EXPECT_EQ(out.error().kind, ErrorKind::Cancelled) << out.error().text.toStdString();
            ++cancelled;
            EXPECT_EQ(read(target), earlier);
        } else {
            EXPECT_TRUE(read(target).startsWith("PK\x03\x04"));
        }
        if (delay_ms < 0) {
            EXPECT_FALSE(out);
        }
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("out.xlsx"), QStringLiteral("spool")}));
        EXPECT_TRUE(entries(QStringLiteral("spool")).isEmpty());
    }
    qputenv("TMPDIR", tmp_before);
    // The round cancelled in advance must fail, so at least one cancellation is certain however
    // fast the machine is.
    EXPECT_GE(cancelled, 1);
}

} // namespace
