#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

class QIODevice;

namespace velmora::cli {

// Writes what `produce` writes to `path` ('-' is standard output); `produce` gives false when
// the device refused a write. A file is replaced only by a complete one: on failure an earlier
// file at that path stays as it was. The error text names the path.
bool write_output(const QString& path, const std::function<bool(QIODevice&)>& produce,
                  QString* error);
bool write_output(const QString& path, const QByteArray& bytes, QString* error);

} // namespace velmora::cli
