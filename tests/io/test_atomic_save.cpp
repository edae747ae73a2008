// The complete-or-nothing save: what stands at the path decides how it is written (a file is
// replaced whole, a link's target is, a device or a FIFO is written to as it is), temporary
// names fit the file system, and the causes of failures are named.

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "atomic_save.h"

using namespace velmora;

namespace {

const io::SaveTexts kTexts{QStringLiteral("无法写入 %1: %2"), QStringLiteral("输出")};

struct Stat {
    bool exists = false;
    mode_t mode = 0;
};

Stat lstat_of(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return {};
    }
    return {true, st.st_mode};
}

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Saves `bytes` both ways a writer may: through the device, and by name as a library does.
// Gives the failure's text, or the empty text once saved.
QString save(const QString& path, const QByteArray& bytes, io::AtomicSave::Writer writer) {
    io::AtomicSave s(path, kTexts);
    if (const Status begun = s.begin(writer); !begun) {
        return begun.error().text;
    }
    if (writer == io::AtomicSave::Writer::Device) {
        s.device().write(bytes);
    } else {
        QFile f(s.temp_path());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            return QStringLiteral("by name: cannot write");
        }
    }
    const Status committed = s.commit();
    return committed ? QString() : committed.error().text;
}

// A FIFO's reader in a thread of its own: what it read by the time the writer closed.
class FifoReader {
public:
    explicit FifoReader(const QString& path)
        : reader_([this, path] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            char buffer[4096];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                got_.append(buffer, static_cast<int>(n));
            }
            ::close(fd);
        }) {}
    QByteArray finish() {
        reader_.join();
        return got_;
    }

private:
    QByteArray got_;
    std::thread reader_;
};

class AtomicSaveTarget : public ::testing::TestWithParam<io::AtomicSave::Writer> {
protected:
    QString path(const QString& rel) const { return dir.filePath(rel); }
    QStringList entries(const QString& rel = QString()) const {
        return QDir(path(rel)).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
};

TEST_P(AtomicSaveTarget, RegularFilesAreReplacedWhole) {
    const QString out = path(QStringLiteral("out.json"));
    ASSERT_EQ(save(out, "first", GetParam()), QString());
    write_file(out, "earlier, longer text");
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0640), 0);
    ASSERT_EQ(save(out, "second", GetParam()), QString());
    EXPECT_EQ(read_all(out), QByteArray("second"));
    EXPECT_EQ(lstat_of(out).mode & 0777, 0640u) << "the earlier file's permissions stay";
    EXPECT_EQ(entries(), QStringList{QStringLiteral("out.json")}) << "no temporary file is left";
}

TEST_P(AtomicSaveTarget, LinksAreFollowedToTheirTargetsOwnFolder) {
    QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
    const QString real = path(QStringLiteral("elsewhere/real.json"));
    write_file(real, "earlier");
    const QString link = path(QStringLiteral("link.json"));
    const QString chain = path(QStringLiteral("chain.json"));
    ASSERT_EQ(::symlink("elsewhere/real.json", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink("link.json", QFile::encodeName(chain).constData()), 0);

    ASSERT_EQ(save(chain, "through two links", GetParam()), QString());
    EXPECT_TRUE(S_ISLNK(lstat_of(link).mode) && S_ISLNK(lstat_of(chain).mode));
    EXPECT_EQ(read_all(real), QByteArray("through two links"));
    EXPECT_EQ(entries(QStringLiteral("elsewhere")), QStringList{QStringLiteral("real.json")});

    // A link whose target does not exist yet creates it, as a shell's redirection does.
    const QString dangling = path(QStringLiteral("dangling.json"));
    ASSERT_EQ(::symlink("elsewhere/new.json", QFile::encodeName(dangling).constData()), 0);
    ASSERT_EQ(save(dangling, "new", GetParam()), QString());
    EXPECT_TRUE(S_ISLNK(lstat_of(dangling).mode));
    EXPECT_EQ(read_all(path(QStringLiteral("elsewhere/new.json"))), QByteArray("new"));

    // A loop of links is refused, and leaves nothing.
    const QString a = path(QStringLiteral("a"));
    ASSERT_EQ(::symlink("b", QFile::encodeName(a).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(path(QStringLiteral("b"))).constData()), 0);
    const QString loop = QStringLiteral("无法写入 %1: 符号链接层数过多或形成循环");
    EXPECT_EQ(save(a, "x", GetParam()), loop.arg(a));
    // So is a loop on the way to the file.
    const QString through = path(QStringLiteral("a/out.json"));
    EXPECT_EQ(save(through, "x", GetParam()), loop.arg(through));
    EXPECT_EQ(entries().size(), 6);
}

TEST_P(AtomicSaveTarget, DevicesAndFifosAreWrittenToAndNeverReplaced) {
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    FifoReader reader(fifo);
    const QByteArray bytes(100000, 'x'); // more than a pipe holds at once
    EXPECT_EQ(save(fifo, bytes, GetParam()), QString());
    EXPECT_EQ(reader.finish(), bytes);
    EXPECT_TRUE(S_ISFIFO(lstat_of(fifo).mode));

    // A descriptor of this process, as /dev/stdout is one.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const QString descriptor = QStringLiteral("/proc/self/fd/%1").arg(fds[1]);
    EXPECT_EQ(save(descriptor, "through a descriptor", GetParam()), QString());
    ::close(fds[1]);
    char got[64] = {};
    EXPECT_EQ(::read(fds[0], got, sizeof got), 20);
    EXPECT_STREQ(got, "through a descriptor");
    ::close(fds[0]);

    // A character device: a private copy of the null device where this process may make one;
    // the system's own only for a user who cannot replace it. Either stays a device.
    QString null_device = path(QStringLiteral("null"));
    if (::mknod(QFile::encodeName(null_device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        if (::geteuid() == 0) {
            GTEST_SKIP() << "cannot make a null device here, and root could replace /dev/null";
        }
        null_device = QStringLiteral("/dev/null");
    }
    EXPECT_EQ(save(null_device, "nothing", GetParam()), QString());
    EXPECT_TRUE(S_ISCHR(lstat_of(null_device).mode));
    EXPECT_TRUE(S_ISCHR(lstat_of(QStringLiteral("/dev/null")).mode));
    const QStringList left = entries();
    EXPECT_FALSE(left.join(QLatin1Char(' ')).contains(QLatin1String(".tmp")))
        << left.join(QLatin1Char(' ')).toStdString();
}

TEST_P(AtomicSaveTarget, TemporaryNamesFitTheLimitOnNames) {
    // The longest name the file system takes, in two-byte and in three-byte characters.
    for (const QString& unit : {QStringLiteral("é"), QStringLiteral("报")}) {
        const long limit = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
        ASSERT_GT(limit, 10);
        QString name;
        while (QFile::encodeName(name + unit + QStringLiteral(".xlsx")).size() <= limit) {
            name += unit;
        }
        name += QStringLiteral(".xlsx");
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString out = path(name);
        ASSERT_EQ(save(out, "long", GetParam()), QString());
        EXPECT_EQ(read_all(out), QByteArray("long"));
        ASSERT_TRUE(QFile::remove(out));
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_P(AtomicSaveTarget, FoldersAndMissingFoldersAreRefused) {
    QDir(dir.path()).mkdir(QStringLiteral("book.json"));
    const QString folder = path(QStringLiteral("book.json"));
    EXPECT_EQ(save(folder, "x", GetParam()),
              QStringLiteral("无法写入 %1: %1 是一个文件夹，不能用作输出的文件名").arg(folder));
    const QString nowhere = path(QStringLiteral("missing/out.json"));
    EXPECT_EQ(save(nowhere, "x", GetParam()), QStringLiteral("无法写入 %1: 文件夹不存在：%2")
                                                  .arg(nowhere, path(QStringLiteral("missing"))));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("book.json")});
    // A name that ends as a folder's does is no file name, as cp reads it.
    write_file(path(QStringLiteral("plain")), "kept");
    for (const char* name : {"results/", "results/.", "plain/"}) {
        SCOPED_TRACE(name);
        const QString target = path(QString::fromUtf8(name));
        EXPECT_EQ(save(target, "x", GetParam()),
                  QStringLiteral("无法写入 %1: %1 不是文件夹").arg(target));
    }
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("book.json"), QStringLiteral("plain")}));
    EXPECT_EQ(read_all(path(QStringLiteral("plain"))), QByteArray("kept"));
}

INSTANTIATE_TEST_SUITE_P(BothWriters, AtomicSaveTarget,
                         ::testing::Values(io::AtomicSave::Writer::Device,
                                           io::AtomicSave::Writer::ByName),
                         [](const auto& param_info) {
                             return param_info.param == io::AtomicSave::Writer::Device ? "Device"
                                                                                       : "ByName";
                         });

TEST(SaveCause, NamesTheUsualCauses) {
    const QString folder = QStringLiteral("/data/out");
    struct Case {
        int error_number;
        QString cause;
    } const cases[] = {
        {ENOSPC, QStringLiteral("磁盘空间不足")},
        {EDQUOT, QStringLiteral("磁盘空间不足")},
        {EACCES, QStringLiteral("没有在文件夹 /data/out 中写入的权限")},
        {EROFS, QStringLiteral("没有在文件夹 /data/out 中写入的权限")},
        {ENOENT, QStringLiteral("文件夹不存在：/data/out")},
        {ENOTDIR, QStringLiteral("/data/out 不是文件夹")},
        {EBUSY, QStringLiteral("文件正被其他程序使用，请关闭后重试")},
        {EFBIG, QStringLiteral("文件超过系统允许的大小")},
        {EINVAL, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error_number));
        EXPECT_EQ(io::cause_of_errno(c.error_number, folder), c.cause);
    }
}

} // namespace
