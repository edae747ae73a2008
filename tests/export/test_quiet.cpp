// Silencing the libraries while an export runs: descriptor 2 and Qt's message handler belong
// to the whole process, and holders on several threads overlap.

#include <thread>

#include <sys/stat.h>

#include <QStringList>

#include <gtest/gtest.h>

#include "quiet_stderr.h"

namespace {

using velmora::xlsx::QuietQtMessages;
using velmora::xlsx::QuietStderr;

// What descriptor 2 is: device and inode.
std::pair<dev_t, ino_t> stderr_identity() {
    struct stat st {};
    fstat(2, &st);
    return {st.st_dev, st.st_ino};
}

TEST(Quiet, OverlappingHoldersOnTwoThreadsGiveTheStreamBack) {
    const auto original = stderr_identity();
    auto first = std::make_unique<QuietStderr>();
    const auto silenced = stderr_identity();
    EXPECT_NE(silenced, original);
    std::unique_ptr<QuietStderr> second;
    std::thread([&] { second = std::make_unique<QuietStderr>(); }).join();
    first.reset(); // the first goes first: the stream stays silenced for the second
    EXPECT_EQ(stderr_identity(), silenced);
    std::thread([&] { second.reset(); }).join();
    EXPECT_EQ(stderr_identity(), original);
}

QStringList g_seen;
void keep(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_seen << text;
}

// The handler that drops them is installed on the first use, in front of the one in place then:
// here `keep`, as nothing in this program used one before.
TEST(Quiet, OnlyTheQuietThreadsMessagesAreDropped) {
    const QtMessageHandler before = qInstallMessageHandler(keep);
    {
        const QuietQtMessages quiet;
        qWarning("dropped");
        std::thread([] { qWarning("kept, from another thread"); }).join();
    }
    qWarning("kept, once the thread is no longer quiet");
    qInstallMessageHandler(before);
    EXPECT_EQ(g_seen, (QStringList{QStringLiteral("kept, from another thread"),
                                   QStringLiteral("kept, once the thread is no longer quiet")}));
}

} // namespace
