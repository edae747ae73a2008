#pragma once
// Runs velmora-cli as a user runs it and gives back its exit status, stdout and stderr.

#include <csignal>
#include <map>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "zip_reader.h"

namespace velmora::test {

struct Outcome {
    int exit_code = -1;
    QByteArray out;
    QString err;

    QJsonObject json() const {
        QJsonParseError e{};
        const QJsonDocument d = QJsonDocument::fromJson(out, &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << out.toStdString();
        return d.object();
    }
};

// A child whose files may not grow beyond `limit` bytes: a full disk, also for root, whom
// folder permissions do not stop.
class LimitedProcess : public QProcess {
public:
    explicit LimitedProcess(rlim_t file_size_limit)
        : limit_(file_size_limit) {}

protected:
    void setupChildProcess() override {
        if (limit_ == RLIM_INFINITY) {
            return;
        }
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        const rlimit limit{limit_, limit_};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    rlim_t limit_;
};

// The words that run a program as an ordinary user: none for one already, setpriv's for root
// (whom permissions do not stop); empty with `reason` set when that is impossible.
inline QStringList as_ordinary_user(QString* reason) {
    if (::geteuid() != 0) {
        return {};
    }
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        *reason = QStringLiteral("running as root without setpriv (util-linux) to drop privileges");
        return {};
    }
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
            QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")};
}

// `prefix` runs the command through another program (as_ordinary_user).
inline Outcome run_cli(const QStringList& args, rlim_t file_size_limit = RLIM_INFINITY,
                       const QStringList& prefix = {}) {
    LimitedProcess p(file_size_limit);
    if (prefix.isEmpty()) {
        p.start(QStringLiteral(VELMORA_CLI), args);
    } else {
        p.start(prefix.first(), prefix.mid(1) + QStringList{QStringLiteral(VELMORA_CLI)} + args);
    }
    EXPECT_TRUE(p.waitForFinished(60000));
    Outcome o;
    o.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput();
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

// A test with a folder of its own to write its files in.
class FolderTest : public ::testing::Test {
protected:
    QString path(const QString& rel) const { return dir.path() + QLatin1Char('/') + rel; }
    QString write(const QString& rel, const QByteArray& bytes) const {
        QFile f(path(rel));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir dir;
};

inline QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The parts of a workbook by name, except the document properties, which hold the time of
// writing.
inline std::map<std::string, std::string> workbook_parts(const QString& path) {
    std::map<std::string, std::string> parts;
    const std::vector<testkit::ZipEntry> entries = testkit::read_zip(path);
    EXPECT_FALSE(entries.empty()) << path.toStdString();
    for (const testkit::ZipEntry& e : entries) {
        if (e.name.rfind("docProps/", 0) != 0) {
            parts[e.name] = e.data;
        }
    }
    return parts;
}

} // namespace velmora::test
