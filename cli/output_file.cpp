#include "output_file.h"

#include <cstdio>

#include <QFile>
#include <QSaveFile>

namespace velmora::cli {

bool write_output(const QString& path, const std::function<bool(QIODevice&)>& produce,
                  QString* error) {
    if (path == QLatin1String("-")) {
        QFile out;
        std::fflush(stdout);
        if (!out.open(stdout, QIODevice::WriteOnly) || !produce(out) || !out.flush()) {
            *error = QStringLiteral("无法写入标准输出");
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    // The flush must be checked here: QSaveFile commits a file whose buffered tail could not be
    // written (a full disk) and reports success.
    if (!file.open(QIODevice::WriteOnly) || !produce(file) || !file.flush() || !file.commit()) {
        *error = QStringLiteral("无法写入 %1: %2").arg(path, file.errorString());
        return false; // QSaveFile removes its temporary file when it is not committed
    }
    return true;
}

bool write_output(const QString& path, const QByteArray& bytes, QString* error) {
    return write_output(
        path, [&](QIODevice& out) { return out.write(bytes) == bytes.size(); }, error);
}

} // namespace velmora::cli
