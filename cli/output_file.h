#pragma once

#include <QByteArray>
#include <QString>

namespace velmora::cli {

// Writes `bytes` to `path` ('-' is standard output). A file is replaced only by a complete one:
// on failure an earlier file at that path stays as it was. The error text names the path.
bool write_output(const QString& path, const QByteArray& bytes, QString* error);

} // namespace velmora::cli
