#include "output_file.h"

#include <cstdio>

#include <QFile>

#include "atomic_save.h"

namespace velmora::cli {

bool write_output(const QString& path, const std::function<bool(QIODevice&)>& produce,
                  QString* error) {
    if (path != QLatin1String("-")) {
        return io::save_file(path, {QStringLiteral("无法写入 %1: %2"), QStringLiteral("输出")},
                             produce, error);
    }
    QFile out;
    std::fflush(stdout);
    if (!out.open(stdout, QIODevice::WriteOnly) || !produce(out) || !out.flush()) {
        *error = QStringLiteral("无法写入标准输出");
        return false;
    }
    return true;
}

bool write_output(const QString& path, const QByteArray& bytes, QString* error) {
    return write_output(
        path, [&](QIODevice& out) { return out.write(bytes) == bytes.size(); }, error);
}

} // namespace velmora::cli
