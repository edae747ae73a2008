#include "output_file.h"

#include <cstdio>

#include <QSaveFile>

namespace velmora::cli {

bool write_output(const QString& path, const QByteArray& bytes, QString* error) {
    if (path == QLatin1String("-")) {
        const auto size = static_cast<std::size_t>(bytes.size());
        if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
            *error = QStringLiteral("无法写入标准输出");
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("无法写入 %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace velmora::cli
