/*
 * Both forms end in one path: the byte form wraps its bytes in a producer, and the path picks the
 * target.
 */
#include "output_file.h"

#include <cstdio>

#include <QFile>

#include "atomic_save.h"

namespace velmora::cli {

Status write_output(const QString& path, const std::function<bool(QIODevice&)>& produce,
                    const tasks::CancelToken* cancel) {
    if (path != QLatin1String("-")) {
        return io::save_file(path, {QStringLiteral("无法写入 %1: %2"), QStringLiteral("输出")},
                             produce, cancel);
    }
    QFile out;
    std::fflush(stdout);
    // Flushing belongs to the test: bytes still buffered in `out` may be refused only now.
    if (!out.open(stdout, QIODevice::WriteOnly) || !produce(out) || !out.flush()) {
        return Error{ErrorKind::Failed, QStringLiteral("无法写入标准输出")};
    }
    return {};
}

Status write_output(const QString& path, const QByteArray& bytes,
                    const tasks::CancelToken* cancel) {
    // A short write counts as refused; empty bytes succeed, 0 being equal to 0.
    return write_output(
        path, [&](QIODevice& out) { return out.write(bytes) == bytes.size(); }, cancel);
}

} // namespace velmora::cli
