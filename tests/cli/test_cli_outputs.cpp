// The command's outputs against what stands at their paths (devices, FIFOs, links, read-only
// files, the longest names), outputs that name the run's own files, permissions, and a run
// stopped half-way by each signal that ends a batch: nothing is lost without a word and no
// temporary file stays behind.

#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "cli_test_util.h"
#include "docx_builder.h"
#include "office_stand_in.h"

// POSIX leaves it to the program to declare this variable. Child copies the inherited environment
// from it.
extern char** environ;

using velmora::test::as_ordinary_user;
using velmora::test::Outcome;
using velmora::test::read_all;
using velmora::test::run_cli;
using velmora::testkit::DocxBuilder;

namespace {

// One rule reads text and the other takes the document's first picture, so a run has both kinds of
// value to put out.
const char* const kRules = R"({"version": 1, "rules": [
  {"name": "工程", "type": "KEYWORD_AFTER", "keyword": "工程名称"},
  {"name": "图", "type": "IMAGE", "image_index": 0}
]})";

// lstat reports a link itself and not its target, which lets a test see that a link is still a
// link. On failure the result is 0, for which S_ISFIFO, S_ISCHR and S_ISLNK are all false.
mode_t lstat_mode(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Each test starts from a fresh folder with one document and one rules file. args_for turns an
// output option and a target into a command line, run_cli or Child runs it, and entries, read_all
// and lstat_mode then show what became of the target and whether anything was left beside it.
class CliOutputs : public velmora::test::FolderTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Reachable by the ordinary user that some cases run as.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QDir(dir.path()).mkpath(QStringLiteral("reports"));
        // The document has a subfolder to itself because some tests pass that whole folder as the
        // input.
        document = DocxBuilder()
                       .paragraph("工程名称：一号楼")
                       .xml("<w:p>" + velmora::testkit::picture_run("rId1") + "</w:p>")
                       .image("rId1", velmora::testkit::png_bytes(), "media/p.png")
                       .write(path(QStringLiteral("reports/a.docx")));
        rules = write(QStringLiteral("rules.json"), kRules);
    }
    // Hidden is needed because the temporaries' names begin with a dot, and System because FIFOs
    // and devices are left out otherwise. Sorting by name lets tests compare the result with an
    // exact list.
    QStringList entries(const QString& rel) const {
        return QDir(path(rel)).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Each kind of output, written to `target`.
    QStringList args_for(const QString& option, const QString& target) const {
        // Writing the rules out needs no document, so none is passed; the other outputs come from
        // extracting one.
        if (option == QLatin1String("--dump-rules")) {
            return {QStringLiteral("-q"), QStringLiteral("--rules"), rules, option, target};
        }
        return {QStringLiteral("-q"), QStringLiteral("--rules"), rules, option, target, document};
    }

    QString document;
    QString rules;
};

const QStringList kOutputs = {QStringLiteral("--json"), QStringLiteral("--xlsx"),
                              QStringLiteral("--dump-rules")};

// What every output looks like at its start.
bool looks_written(const QString& option, const QByteArray& bytes) {
    // A workbook is a zip package and starts with the signature of its first entry; the other two
    // outputs are JSON objects. Empty output passes neither check, and neither does the "earlier"
    // that tests put in a target beforehand.
    return option == QLatin1String("--xlsx") ? bytes.startsWith("PK\x03\x04")
                                             : bytes.startsWith("{");
}

TEST_F(CliOutputs, DevicesAndFifosAreWrittenToNotReplaced) {
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A private null device where this process may make one; the system's own only for a user
    // who cannot replace it.
    QString null_device = path(QStringLiteral("null"));
    // Making a device node takes privileges that even root may lack in a container, so failure
    // here is an expected case and not an error.
    if (::mknod(QFile::encodeName(null_device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        if (::geteuid() == 0) {
            GTEST_SKIP() << "cannot make a null device here, and root could replace /dev/null";
        }
        null_device = QStringLiteral("/dev/null");
    }
    for (const QString& option : kOutputs) {
        SCOPED_TRACE(option.toStdString());
        QByteArray got;
        // Opening a FIFO blocks until its other end is opened too, and run_cli returns only when
        // the command has ended. The reading therefore needs its own thread; readAll returns once
        // the command closes its end.
        std::thread reader([&] {
            QFile f(fifo);
            if (f.open(QIODevice::ReadOnly)) {
                got = f.readAll();
            }
        });
        const Outcome o = run_cli(args_for(option, fifo));
        // `got` is written by the thread, so it may be read only after the join.
        reader.join();
        EXPECT_EQ(o.exit_code, 0) << o.err.toStdString();
        EXPECT_TRUE(looks_written(option, got)) << got.left(40).toStdString();
        // A command that wrote a temporary file and renamed it over the target would leave a
        // regular file here.
        EXPECT_TRUE(S_ISFIFO(lstat_mode(fifo)));

        const Outcome n = run_cli(args_for(option, null_device));
        EXPECT_EQ(n.exit_code, 0) << n.err.toStdString();
        EXPECT_TRUE(S_ISCHR(lstat_mode(null_device)));
    }
    EXPECT_TRUE(S_ISCHR(lstat_mode(QStringLiteral("/dev/null"))));
    EXPECT_FALSE(entries(QString()).join(QLatin1Char(' ')).contains(QLatin1String(".tmp")));
}

TEST_F(CliOutputs, LinksAreFollowedAndLongNamesTaken) {
    QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
    QDir(dir.path()).mkpath(QStringLiteral("long"));
    // The limit belongs to the file system that holds the folder, so it is asked for there rather
    // than assumed.
    const long limit =
        ::pathconf(QFile::encodeName(path(QStringLiteral("long"))).constData(), _PC_NAME_MAX);
    for (const QString& option : kOutputs) {
        SCOPED_TRACE(option.toStdString());
        // Each round puts "earlier" back, so a match further down proves that this round's output
        // reached the file behind the link.
        const QString real = write(QStringLiteral("elsewhere/out"), "earlier");
        const QString link = path(QStringLiteral("link"));
        // This removes the link and not its target. Without it symlink would fail from the second
        // round on, since the name would be taken.
        QFile::remove(link);
        // The target is relative and is resolved from the folder of the link, not from the working
        // directory of the command.
        ASSERT_EQ(::symlink("elsewhere/out", QFile::encodeName(link).constData()), 0);
        const Outcome o = run_cli(args_for(option, link));
        EXPECT_EQ(o.exit_code, 0) << o.err.toStdString();
        EXPECT_TRUE(S_ISLNK(lstat_mode(link)));
        EXPECT_TRUE(looks_written(option, read_all(real)));
        // Only the real file may remain here, so a temporary made beside it must be gone as well.
        EXPECT_EQ(entries(QStringLiteral("elsewhere")), QStringList{QStringLiteral("out")});

        // The longest name the file system takes; the temporary names beside it fit too.
        const QString name = QString(static_cast<int>(limit) - 5, QLatin1Char('n')) +
                             QStringLiteral(".") + option.mid(2, 4);
        const QString longest = path(QStringLiteral("long/") + name);
        const Outcome l = run_cli(args_for(option, longest));
        EXPECT_EQ(l.exit_code, 0) << l.err.toStdString();
        EXPECT_TRUE(looks_written(option, read_all(longest)));
        EXPECT_EQ(entries(QStringLiteral("long")), QStringList{name});
        // The next round compares the folder with its own name alone, so this file has to go
        // first.
        QFile::remove(longest);
    }
}

TEST_F(CliOutputs, ReadOnlyFilesAreRefusedAndUnreadableInputsSaySo) {
    QString reason;
    // File modes do not hold root back, so a test started by root has to run the command as
    // someone else. A filled `reason` means that this cannot be done here.
    const QStringList user = as_ordinary_user(&reason);
    if (!reason.isEmpty()) {
        GTEST_SKIP() << reason.toStdString();
    }
    QDir(dir.path()).mkpath(QStringLiteral("mine"));
    const QString kept = write(QStringLiteral("mine/kept"), "earlier");
    // Renaming a new file over this one would succeed, since that needs write permission on the
    // folder only. The refusal must therefore come from looking at the file's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0444), 0);
    if (!user.isEmpty()) {
        // The user's own folder and file: only the file's mode stands in the way.
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const QString& own : {path(QStringLiteral("mine")), kept}) {
            ASSERT_EQ(::chown(QFile::encodeName(own).constData(), nobody->pw_uid, nobody->pw_gid),
                      0);
        }
    }
    for (const QString& option : kOutputs) {
        SCOPED_TRACE(option.toStdString());
        const Outcome o = run_cli(args_for(option, kept), RLIM_INFINITY, user);
        // An output that may not be written gives status 3, an unreadable rules file 2 and an
        // unreadable document 1, as the runs below show.
        EXPECT_EQ(o.exit_code, 3) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QStringLiteral("没有写入文件 %1 的权限").arg(kept)))
            << o.err.toStdString();
        EXPECT_EQ(read_all(kept), QByteArray("earlier"));
        EXPECT_EQ(entries(QStringLiteral("mine")), QStringList{QStringLiteral("kept")});
    }

    const QString secret_rules = write(QStringLiteral("secret.json"), kRules);
    const QString secret_document = path(QStringLiteral("secret.docx"));
    ASSERT_TRUE(QFile::copy(document, secret_document));
    for (const QString& secret : {secret_rules, secret_document}) {
        // Mode 0 shuts out the owner too, so these files are unreadable even when the test already
        // runs as an ordinary user and switches to nobody.
        ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0), 0);
    }
    const Outcome rules_refused = run_cli({QStringLiteral("--rules"), secret_rules,
                                           QStringLiteral("--json"), QStringLiteral("-"), document},
                                          RLIM_INFINITY, user);
    EXPECT_EQ(rules_refused.exit_code, 2);
    EXPECT_TRUE(rules_refused.err.contains(
        QStringLiteral("无法读取规则文件 %1: 没有读取权限").arg(secret_rules)))
        << rules_refused.err.toStdString();
    const Outcome document_refused = run_cli(
        {QStringLiteral("--json"), QStringLiteral("-"), secret_document}, RLIM_INFINITY, user);
    EXPECT_EQ(document_refused.exit_code, 1);
    EXPECT_TRUE(document_refused.err.contains(
        QStringLiteral("无法打开文档 %1: 没有读取权限").arg(secret_document)))
        << document_refused.err.toStdString();
}

TEST_F(CliOutputs, OutputsNamingTheRunsOwnFilesAreRefusedBeforeAnythingIsRead) {
    const QString templ = write(QStringLiteral("template.docx"), read_all(document));
    const QString report = path(QStringLiteral("report.json"));
    const QString link = path(QStringLiteral("link.docx"));
    ASSERT_EQ(::symlink("reports/a.docx", QFile::encodeName(link).constData()), 0);
    // Read first, this would end the run with its own error.
    const QString missing = path(QStringLiteral("missing.docx"));
    const QString with_rules = QStringLiteral("--rules=") + rules;
    // Every case also names the missing document as an input. A command that opened its inputs
    // before comparing the paths would report that file as not existing, and the loop checks that
    // this message does not appear.
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"workbook over its input",
         {with_rules, QStringLiteral("-o"), document, missing, document}},
        {"report over its input",
         {with_rules, QStringLiteral("--json"), document, document, missing}},
        {"through a link", {with_rules, QStringLiteral("--json"), link, missing, document}},
        {"a document of an input folder",
         {with_rules, QStringLiteral("-o"), document, missing, path(QStringLiteral("reports"))}},
        {"over the rules file", {with_rules, QStringLiteral("--dump-rules"), rules, missing}},
        {"over the template",
         {QStringLiteral("-t"), templ, QStringLiteral("--json"), templ, missing}},
        {"two outputs",
         {with_rules, QStringLiteral("--json"), report, QStringLiteral("-o"), report, missing}},
    };
    // Kept from before the first case, so that damage done by any of them shows in the comparison
    // after it.
    const QByteArray before = read_all(document);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run_cli(c.args);
        EXPECT_EQ(o.exit_code, 2);
        EXPECT_TRUE(o.err.contains(QStringLiteral("是同一个文件"))) << o.err.toStdString();
        EXPECT_FALSE(o.err.contains(QStringLiteral("文件不存在"))) << "nothing was read";
        EXPECT_EQ(read_all(document), before);
        // In the case of two outputs the shared target must not even be created.
        EXPECT_FALSE(QFileInfo::exists(report));
    }
    // Devices are no files of the run: the same one may take several outputs.
    const Outcome twice = run_cli({QStringLiteral("--rules"), rules, QStringLiteral("--json"),
                                   QStringLiteral("/dev/null"), QStringLiteral("--dump-rules"),
                                   QStringLiteral("/dev/null"), document});
    EXPECT_EQ(twice.exit_code, 0) << twice.err.toStdString();
}

// '-' is standard output only for the outputs that write text there: a workbook named '-' is
// the file of that name, and so is a rules file named '-'.
TEST_F(CliOutputs, ADashIsStandardOutputOnlyForTheTextOutputs) {
    const QString dash_rules = write(QStringLiteral("-"), kRules);
    // The name '-' is relative, so it means the file in this folder only when the command is
    // started there. The result pairs the exit status with stderr.
    const auto run_here = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(VELMORA_CLI), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    // The workbook named '-' and the rules file named '-' are one and the same file, so the run is
    // refused with 2 and the rules keep their text.
    const auto [refused, why] =
        run_here({QStringLiteral("-q"), QStringLiteral("--rules"), QStringLiteral("-"),
                  QStringLiteral("-o"), QStringLiteral("-"), document});
    EXPECT_EQ(refused, 2) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("是同一个文件"))) << why.toStdString();
    EXPECT_EQ(read_all(dash_rules), QByteArray(kRules));
    // Here --json - goes to standard output while --rules - still reads the file, so the two do
    // not clash and the run succeeds.
    const auto [printed, said] =
        run_here({QStringLiteral("-q"), QStringLiteral("--rules"), QStringLiteral("-"),
                  QStringLiteral("--json"), QStringLiteral("-"), QStringLiteral("--dump-rules"),
                  path(QStringLiteral("dumped.json")), document});
    EXPECT_EQ(printed, 0) << said.toStdString();
    EXPECT_EQ(read_all(dash_rules), QByteArray(kRules));
}

// A run of the test build of the command, which holds where `hold` says (held_checkpoint.cpp),
// whose stderr this test reads, and whose end it sees as the system reports it.
class Child {
public:
    // Spawning directly leaves the process number and the wait status to this class, which is how
    // kill_and_wait can tell a death by signal from an exit. A constructor cannot use the ASSERT
    // macros, as they return from the function, so failures are noted with EXPECT.
    Child(const QStringList& args, const QByteArray& tmpdir, const char* hold) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stderr becomes the writing end of the pipe. The child also closes its copy
        // of the reading end, which belongs to this test alone.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<QByteArray> words{QByteArray(VELMORA_CLI_HELD)};
        for (const QString& a : args) {
            words.push_back(QFile::encodeName(a));
        }
        std::vector<char*> argv;
        // The pointers are taken only once `words` is complete, and they point into its arrays, so
        // it must stay alive and unchanged until the spawn. The same goes for env_words.
        for (QByteArray& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        std::vector<QByteArray> env_words{"TMPDIR=" + tmpdir,
                                          QByteArray("VELMORA_TEST_HOLD_AT=") + hold};
        for (char** e = environ; *e; ++e) {
            const QByteArray entry(*e);
            // The inherited entries for these two names are dropped, because with the same name
            // twice it is not defined which value the child would find.
            if (!entry.startsWith("TMPDIR=") && !entry.startsWith("VELMORA_TEST_HOLD_AT=")) {
                env_words.push_back(entry);
            }
        }
        std::vector<char*> envp;
        for (QByteArray& w : env_words) {
            envp.push_back(w.data());
        }
        envp.push_back(nullptr);
        // posix_spawn takes the program as a path and does not search PATH. The null at the end of
        // both arrays marks where they stop.
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The writing end is closed in this process by now; as long as it stayed open here, a read
        // could never report the end of the stream.
        err_ = fds[0];
    }
    ~Child() {
        // The check matters when a test returns early and the child still runs. It also keeps -1
        // away from kill, where that number means every process this one may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(err_);
    }
    // Two copies would both kill the process and close the same descriptor.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads stderr until `marker` shows, for at most a minute.
    bool wait_for(const QByteArray& marker) {
        pollfd p{err_, POLLIN, 0};
        // The whole text so far is searched, so a marker split over two reads is found as well,
        // and one that has already arrived needs no further read. The 60000 ms apply to each poll
        // and start again with every piece read.
        while (!text_.contains(marker) && ::poll(&p, 1, 60000) > 0) {
            char buffer[512];
            const ssize_t n = ::read(err_, buffer, sizeof buffer);
            // 0 means that every writer has closed the pipe, usually because the child ended, and
            // a negative number is an error. In both cases the marker can no longer come.
            if (n <= 0) {
                return false;
            }
            text_.append(buffer, static_cast<int>(n));
        }
        return text_.contains(marker);
    }
    // The signal that ended the child, or 0 when it exited.
    int kill_and_wait(int signal_number) {
        ::kill(pid_, signal_number);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The system may reuse the number once the child is reaped, so it is forgotten here and
        // the destructor leaves it alone. For the same reason call this once per child: a second
        // call would pass -1 to kill.
        pid_ = -1;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    const QByteArray& text() const { return text_; }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    QByteArray text_;
};

// A run stopped where every temporary of a step exists, by each signal that ends a batch or by
// memory running out, leaves the earlier files as they were and no temporary behind.
TEST_F(CliOutputs, AStopHalfWayLeavesNoTemporaryFile) {
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    // The two existing files have contents that no run would write, so an output that was replaced
    // or cut short shows at once.
    const QString workbook = write(QStringLiteral("out/book.xlsx"), "earlier workbook");
    const QString report = write(QStringLiteral("out/report.json"), "earlier report");
    const QByteArray tmpdir = QFile::encodeName(path(QStringLiteral("tmp")));
    const struct {
        const char* hold;
        QString option;
        QString target;
    } points[] = {
        // libzip rewriting the package: the workbook's temporary beside it, the rewrite's, and
        // the drawings' and libxlsxwriter's in the temporary folder all exist.
        {"package-rewrite", QStringLiteral("--xlsx"), workbook},
        {"commit", QStringLiteral("--xlsx"), workbook},
        {"commit", QStringLiteral("--json"), report},
    };
    // The folders are compared with exact lists, hidden names included, so one leftover is enough
    // to fail.
    const auto expect_nothing_left = [&] {
        EXPECT_EQ(entries(QStringLiteral("out")),
                  (QStringList{QStringLiteral("book.xlsx"), QStringLiteral("report.json")}));
        EXPECT_EQ(entries(QStringLiteral("tmp")), QStringList());
        EXPECT_EQ(read_all(workbook), QByteArray("earlier workbook"));
        EXPECT_EQ(read_all(report), QByteArray("earlier report"));
    };
    for (const auto& point : points) {
        // Every signal gets a new child, since each one ends the run it is sent to.
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            SCOPED_TRACE(std::string(point.hold) + " " + point.option.toStdString() + " " +
                         strsignal(signal_number));
            Child child(args_for(point.option, point.target), tmpdir, point.hold);
            // Signalling before the marker arrives could hit the run before its temporaries exist,
            // and the test would then prove nothing.
            ASSERT_TRUE(child.wait_for("VELMORA_TEST_HOLD " + QByteArray(point.hold)))
                << child.text().toStdString();
            // The two earlier files are always there. The package rewrite adds the workbook's
            // temporary and its own, which makes 4; a commit has a single temporary, which makes
            // 3. The 'p' tells the two holds apart.
            EXPECT_EQ(entries(QStringLiteral("out")).size(), point.hold[0] == 'p' ? 4 : 3)
                << "the temporaries exist while the run holds";
            // The child must die by the signal itself. Cleaning up and then exiting with a status
            // would give 0 here, and a parent shell could not see that the run was interrupted.
            EXPECT_EQ(child.kill_and_wait(signal_number), signal_number);
            expect_nothing_left();
        }
        // Memory that runs out there ends the run with a message and status 3, never an abort.
        SCOPED_TRACE(std::string(point.hold) + " " + point.option.toStdString() + " no memory");
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        // This variable makes the held build fail at the named point instead of waiting there, so
        // no marker has to be read.
        env.insert(QStringLiteral("VELMORA_TEST_FAIL_AT"), QString::fromLatin1(point.hold));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(VELMORA_CLI_HELD), args_for(point.option, point.target));
        ASSERT_TRUE(cli.waitForFinished(60000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        // Checked on its own because the exit code means nothing after a crash.
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(cli.exitCode(), 3) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("内存不足"))) << err.toStdString();
        expect_nothing_left();
    }
}

// A run killed outright leaves its temporaries; the next run to the same output removes those
// whose process is gone, and says so, and leaves a live process's and other outputs' alone.
TEST_F(CliOutputs, TheNextRunRemovesWhatAKilledRunLeft) {
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    const QString workbook = path(QStringLiteral("out/book.xlsx"));
    const QByteArray tmpdir = QFile::encodeName(path(QStringLiteral("tmp")));
    {
        Child child(args_for(QStringLiteral("--xlsx"), workbook), tmpdir, "package-rewrite");
        ASSERT_TRUE(child.wait_for("VELMORA_TEST_HOLD package-rewrite")) << child.text().toStdString();
        // SIGKILL cannot be caught, so the run has no chance to clean up. kill_and_wait also reaps
        // the child; until then its number would still count as existing, for instance to kill
        // with signal 0.
        EXPECT_EQ(child.kill_and_wait(SIGKILL), SIGKILL);
    }
    const QStringList left = entries(QStringLiteral("out")) + entries(QStringLiteral("tmp"));
    // Two temporaries in out and one folder in tmp. The workbook itself is not there yet, as the
    // run was stopped before it was put in place.
    ASSERT_EQ(left.size(), 3) << left.join(QLatin1Char(' ')).toStdString();
    // A run of this process still writing, and another output's leftover.
    const QString live = QStringLiteral(".book.xlsx.%1-abc.tmp").arg(::getpid());
    write(QStringLiteral("out/") + live, "live");
    // Takes the process number out of a leftover's name: .book.xlsx.4711-abc.tmp gives 4711-abc
    // between its last two dots, and then 4711 before the dash.
    const QString dead_pid = left.first().section(QLatin1Char('.'), -2, -2).section(QLatin1Char('-'), 0, 0);
    // The reverse of the live file: the process is gone, but the name is that of another output,
    // so only the comparison of names keeps it.
    const QString other = QStringLiteral(".other.xlsx.%1-abc.tmp").arg(dead_pid);
    write(QStringLiteral("out/") + other, "other");

    QProcess again;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    again.setProcessEnvironment(env);
    again.start(QStringLiteral(VELMORA_CLI), args_for(QStringLiteral("--xlsx"), workbook));
    ASSERT_TRUE(again.waitForFinished(60000));
    const QString err = QString::fromUtf8(again.readAllStandardError());
    EXPECT_EQ(again.exitCode(), 0) << err.toStdString();
    // The workbook's temporary, the package's rewrite beside it, and the folder in TMPDIR.
    EXPECT_EQ(err.count(QStringLiteral("已删除之前中断的运行留下的临时文件")), 3) << err.toStdString();
    // Both dotted names come before book.xlsx because a dot sorts ahead of the letters.
    EXPECT_EQ(entries(QStringLiteral("out")), (QStringList{live, other, QStringLiteral("book.xlsx")}));
    EXPECT_EQ(entries(QStringLiteral("tmp")), QStringList());
}

// A signal while LibreOffice converts an old .doc ends the office with all its processes, and
// the run removes the office's folder, the office's own temporaries with it, before it ends as
// the signal would end it.
TEST_F(CliOutputs, ASignalDuringAConversionEndsTheOfficeAndItsFolder) {
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    QDir(dir.path()).mkpath(QStringLiteral("office"));
    const QString pid_file = path(QStringLiteral("office.pid"));
    // The script leaves a file in its temporary folder, starts a sleep in the background, writes
    // the number of that sleep to pid_file and waits. The sleep is thus a child of the office and
    // not of the command. Child copies the environment when it is built, so this object has to
    // exist before the loop and outlive it.
    const velmora::testkit::PathOverride office(velmora::testkit::write_office_stand_in(
        path(QStringLiteral("office")),
        QStringLiteral("touch \"${TMPDIR:-/tmp}/lu1234.tmp\"\nsleep 300 &\necho $! > '%1'\nwait\n")
            .arg(pid_file)));
    write(QStringLiteral("reports/旧.doc"),
          QByteArray::fromStdString(velmora::testkit::compound_file({"WordDocument", "1Table"})));
    const QByteArray tmpdir = QFile::encodeName(path(QStringLiteral("tmp")));
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        // Otherwise the next round could read the number left by the round before and go on before
        // its own office had started.
        QFile::remove(pid_file);
        // The empty hold names no checkpoint; the run is to go on until the conversion keeps it
        // waiting. The input is the folder, so the old .doc is found along with a.docx.
        Child child({QStringLiteral("-q"), QStringLiteral("--rules"), rules,
                     QStringLiteral("--json"), path(QStringLiteral("report.json")),
                     path(QStringLiteral("reports"))},
                    tmpdir, "");
        // Waits up to 600 times 100 ms, a minute in all. The size is tested rather than the
        // existence because the shell creates the file before echo writes to it; a missing file
        // has size 0 too.
        for (int i = 0; i < 600 && QFile(pid_file).size() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        QFile pids(pid_file);
        ASSERT_TRUE(pids.open(QIODevice::ReadOnly)) << "the office never started";
        const pid_t sleeper = static_cast<pid_t>(pids.readAll().trimmed().toLong());
        // Text that is no number becomes 0, and kill with 0 addresses the test's own process
        // group. The next check would then succeed without any office.
        ASSERT_GT(sleeper, 0);
        // Signal 0 is not delivered; it only asks whether the process exists.
        ASSERT_EQ(::kill(sleeper, 0), 0) << "the office's child runs";
        EXPECT_FALSE(entries(QStringLiteral("tmp")).isEmpty()) << "the office's folder exists";
        EXPECT_EQ(child.kill_and_wait(signal_number), signal_number);
        bool gone = false;
        // Allows about five seconds, in steps of 100 ms, for the sleep to disappear after the
        // command itself has ended.
        for (int i = 0; i < 50 && !gone; ++i) { // an ended child lingers until it is reaped
            gone = ::kill(sleeper, 0) != 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(gone) << "the office's own children are ended too";
        EXPECT_EQ(entries(QStringLiteral("tmp")), QStringList());
        // The run ended during the conversion, so the report must not appear, not even with the
        // values of the other document.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("report.json"))));
    }
}

} // namespace
