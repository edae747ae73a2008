// The complete-or-nothing save: the causes it names.

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "atomic_save.h"

using namespace velmora;

namespace {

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
