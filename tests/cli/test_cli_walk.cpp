// The folder walk, run as a user runs it: everything it meets and cannot add is named on its
// own line with exit 1, names that are not UTF-8 are read, linked folders are walked once, lock
// files are passed over. Run as an ordinary user: as root, permissions stop nothing, so the
// command is started as nobody through setpriv.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "docx_builder.h"

using velmora::test::Outcome;
using velmora::testkit::DocxBuilder;

namespace {

// GBK for "报告", as a Windows zip archive leaves it in a file name.
const QByteArray kGbkName("\xb1\xa8\xb8\xe6.docx");
// What the name is shown as: each byte that is no UTF-8 as U+FFFD.
const QString kGbkShown = QString(4, QChar(0xFFFD)) + QStringLiteral(".docx");

bool running_as_root() {
    return ::geteuid() == 0;
}

// velmora-cli as an ordinary user: itself when it is one, nobody when it is root. `raw_input`,
// when given, is passed as the last argument byte for byte (a QProcess argument is text).
Outcome run_as_user(const QStringList& args, const QByteArray& raw_input = {}) {
    QStringList command;
    if (running_as_root()) {
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=nobody")
                << QStringLiteral("--regid=nogroup") << QStringLiteral("--clear-groups");
    }
    command << QStringLiteral(VELMORA_CLI) << args;
    qputenv("VELMORA_RAW_INPUT", raw_input);
    QProcess p;
    p.start(QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("if [ -n \"$VELMORA_RAW_INPUT\" ]; then exec \"$@\" "
                                       "\"$VELMORA_RAW_INPUT\"; else exec \"$@\"; fi"),
                        QStringLiteral("sh")} +
                command);
    EXPECT_TRUE(p.waitForFinished(60000));
    qunsetenv("VELMORA_RAW_INPUT");
    Outcome o;
    o.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput();
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

// Creates a chain of `levels` folders of 200-byte names below `root` by descriptor, so that
// its paths may outgrow what the system takes; puts a document at the bottom. Gives the path of
// the first folder whose path is too long to open, or nothing.
QString make_deep_chain(const QString& root, int levels, const std::string& document) {
    const std::string name(200, 'd');
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    QString path = root;
    QString first_too_long;
    for (int i = 0; i < levels && fd >= 0; ++i) {
        ::mkdirat(fd, name.c_str(), 0755);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        path += QLatin1Char('/') + QString::fromStdString(name);
        if (first_too_long.isEmpty() && QFile::encodeName(path).size() >= PATH_MAX) {
            first_too_long = path;
        }
    }
    if (fd >= 0) {
        const int file = ::openat(fd, "deep.docx", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
            EXPECT_EQ(::write(file, document.data(), document.size()),
                      static_cast<ssize_t>(document.size()));
            ::close(file);
        }
        ::close(fd);
    }
    return first_too_long;
}

// Removes what make_deep_chain made: by path it cannot be reached, nor by QTemporaryDir.
void remove_chain(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return;
    }
    ::unlinkat(fd, "deep.docx", 0);
    remove_chain(fd, std::string(200, 'd').c_str());
    ::close(fd);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

struct Expected {
    QStringList documents; // paths below the folder, in any order
    QStringList errors;    // with the folder's path as {root}
    int exit_code = 0;
};

struct WalkCase {
    const char* name;
    bool needs_permissions; // meaningful only for a user whom permissions stop
    // Builds the case below `root` and gives the input to walk (relative to root) with what
    // the walk must give; an empty input skips the case.
    std::function<QString(const QString& root, Expected& expected)> build;
    bool raw_gbk_input = false; // the input is root/kGbkName, given as bytes
};

QString write_docx(const QString& path, const std::string& text = "x") {
    QDir().mkpath(QFileInfo(path).path());
    return DocxBuilder().paragraph(text).write(path);
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A document named kGbkName in `folder` (the system's bytes, ending in '/'): Qt cannot spell
// the name, so it is written by its bytes.
void write_gbk_named(const QByteArray& folder) {
    const std::string doc = DocxBuilder().paragraph("x").build();
    const int fd = ::open((folder + kGbkName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, doc.data(), doc.size()), static_cast<ssize_t>(doc.size()));
    ::close(fd);
}

const std::vector<WalkCase>& walk_cases() {
    static const std::vector<WalkCase> cases = {
        {"lock files are passed over", false,
         [](const QString& root, Expected& e) {
             write_docx(root + QStringLiteral("/a/报告.docx"));
             write_bytes(root + QStringLiteral("/a/~$报告.docx"), "owner of the lock");
             e.documents = QStringList{QStringLiteral("a/报告.docx")};
             return QStringLiteral("a");
         }},
        {"an unreadable subfolder is named", true,
         [](const QString& root, Expected& e) {
             write_docx(root + QStringLiteral("/a/one.docx"));
             write_docx(root + QStringLiteral("/a/locked/two.docx"));
             ::chmod(QFile::encodeName(root + QStringLiteral("/a/locked")).constData(), 0);
             e.documents = QStringList{QStringLiteral("a/one.docx")};
             e.errors = QStringList{QStringLiteral("无法读取文件夹 {root}/a/locked: 没有读取权限")};
             e.exit_code = 1;
             return QStringLiteral("a");
         }},
        {"an unreadable top folder is named", true,
         [](const QString& root, Expected& e) {
             write_docx(root + QStringLiteral("/top/one.docx"));
             ::chmod(QFile::encodeName(root + QStringLiteral("/top")).constData(), 0);
             e.errors = QStringList{QStringLiteral("无法读取文件夹 {root}/top: 没有读取权限")};
             e.exit_code = 1;
             return QStringLiteral("top");
         }},
        {"an unreadable document is named", true,
         [](const QString& root, Expected& e) {
             write_docx(root + QStringLiteral("/a/one.docx"));
             ::chmod(QFile::encodeName(root + QStringLiteral("/a/one.docx")).constData(), 0);
             e.errors = QStringList{QStringLiteral("无法打开文档 {root}/a/one.docx: 没有读取权限")};
             e.exit_code = 1;
             return QStringLiteral("a");
         }},
        {"a name that is not UTF-8 is read", false,
         [](const QString& root, Expected& e) {
             QDir().mkpath(root + QStringLiteral("/a"));
             write_gbk_named(QFile::encodeName(root) + "/a/");
             e.documents = QStringList{QStringLiteral("a/") + kGbkShown};
             return QStringLiteral("a");
         }},
        {"a name that is not UTF-8, given itself, is read", false,
         [](const QString& root, Expected& e) {
             write_gbk_named(QFile::encodeName(root) + "/");
             e.documents = QStringList{kGbkShown};
             return QStringLiteral("-");
         },
         true},
        {"a path longer than the system takes is named", false,
         [](const QString& root, Expected& e) {
             write_docx(root + QStringLiteral("/a/shallow.docx"));
             const QString too_long =
                 make_deep_chain(root + QStringLiteral("/a"), 24, DocxBuilder().build());
             if (too_long.isEmpty()) {
                 return QString();
             }
             e.documents = QStringList{QStringLiteral("a/shallow.docx")};
             e.errors =
                 QStringList{QStringLiteral("无法读取文件夹 %1: 路径过长，超过系统允许的长度")
                                 .arg(QString(too_long).replace(root, QStringLiteral("{root}")))};
             e.exit_code = 1;
             return QStringLiteral("a");
         }},
        {"linked folders are walked once each", false,
         [](const QString& root, Expected& e) {
             write_docx(root + QStringLiteral("/a/real/one.docx"));
             write_docx(root + QStringLiteral("/elsewhere/two.docx"));
             QFile::link(QStringLiteral("real"), root + QStringLiteral("/a/link1"));
             QFile::link(root + QStringLiteral("/a/real"), root + QStringLiteral("/a/link2"));
             QFile::link(QStringLiteral("../elsewhere"), root + QStringLiteral("/a/out"));
             // one.docx comes through whichever of real, link1, link2 is listed first.
             e.documents =
                 QStringList{QStringLiteral("*/one.docx"), QStringLiteral("a/out/two.docx")};
             return QStringLiteral("a");
         }},
        {"a link back up ends the walk there", false,
         [](const QString& root, Expected& e) {
             write_docx(root + QStringLiteral("/a/one.docx"));
             write_docx(root + QStringLiteral("/a/sub/two.docx"));
             QFile::link(QStringLiteral(".."), root + QStringLiteral("/a/sub/up"));
             QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/a/sub/top"));
             e.documents =
                 QStringList{QStringLiteral("a/one.docx"), QStringLiteral("a/sub/two.docx")};
             return QStringLiteral("a");
         }},
        {"links to nothing and to themselves are named", false,
         [](const QString& root, Expected& e) {
             QDir().mkpath(root + QStringLiteral("/a"));
             QFile::link(QStringLiteral("gone.docx"), root + QStringLiteral("/a/missing.docx"));
             QFile::link(QStringLiteral("self.docx"), root + QStringLiteral("/a/self.docx"));
             e.errors = QStringList{
                 QStringLiteral("文件不存在: {root}/a/missing.docx"),
                 QStringLiteral("无法打开文档 {root}/a/self.docx: 符号链接层数过多或形成循环")};
             e.exit_code = 1;
             return QStringLiteral("a");
         }},
    };
    return cases;
}

// One line per entry, in order of text: the walk's order is the file system's.
std::string sorted(QStringList list) {
    list.sort();
    return list.join(QLatin1Char('\n')).toStdString();
}

TEST(CliWalk, WalkCases) {
    const bool can_drop =
        !running_as_root() || !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
    const mode_t saved_mask = ::umask(022);
    for (const WalkCase& c : walk_cases()) {
        SCOPED_TRACE(c.name);
        if (c.needs_permissions && !can_drop) {
            std::printf("skipped \"%s\": running as root without setpriv, permissions stop "
                        "nothing\n",
                        c.name);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The other user must reach the folder; the cases take away what they test.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QString root = dir.path() + QStringLiteral("/r");
        QDir().mkpath(root);
        Expected expected;
        const QString input = c.build(root, expected);
        if (input.isEmpty()) {
            std::printf("skipped \"%s\": the case cannot be built here\n", c.name);
            continue;
        }
        QStringList args = {QStringLiteral("--quiet"), QStringLiteral("--json"),
                            QStringLiteral("-")};
        QByteArray raw;
        if (c.raw_gbk_input) {
            raw = QFile::encodeName(root) + "/" + kGbkName;
        } else {
            args << root + QLatin1Char('/') + input;
        }
        const Outcome o = run_as_user(args, raw);
        // Everything the folder held is given back for removal, as far as it can be.
        ::chmod(QFile::encodeName(root + QStringLiteral("/a/locked")).constData(), 0755);
        ::chmod(QFile::encodeName(root + QStringLiteral("/top")).constData(), 0755);
        remove_chain(AT_FDCWD, QFile::encodeName(root + QStringLiteral("/a/") +
                                                 QString(200, QLatin1Char('d')))
                                   .constData());
        // Qt cannot spell these names, so it cannot remove them either.
        for (const char* folder : {"/", "/a/"}) {
            ::unlink((QFile::encodeName(root) + folder + kGbkName).constData());
        }

        EXPECT_EQ(o.exit_code, expected.exit_code) << o.err.toStdString();
        const QJsonObject report = o.json();
        QStringList documents;
        for (const QJsonValue d : report.value(QStringLiteral("documents")).toArray()) {
            QString path = d.toObject().value(QStringLiteral("path")).toString();
            EXPECT_TRUE(path.startsWith(root + QLatin1Char('/'))) << path.toStdString();
            path = path.mid(root.size() + 1);
            for (const QString& wanted : expected.documents) {
                if (wanted.startsWith(QLatin1Char('*')) && path.endsWith(wanted.mid(1))) {
                    path = wanted;
                }
            }
            documents << path;
        }
        EXPECT_EQ(sorted(documents), sorted(expected.documents));
        QStringList errors;
        for (const QJsonValue e : report.value(QStringLiteral("errors")).toArray()) {
            errors << e.toString().replace(root, QStringLiteral("{root}"));
        }
        EXPECT_EQ(sorted(errors), sorted(expected.errors));
        for (const QString& e : errors) {
            EXPECT_TRUE(o.err.contains(QString(e).replace(QStringLiteral("{root}"), root)))
                << "each error is on stderr too";
        }
    }
    ::umask(saved_mask);
}

} // namespace
