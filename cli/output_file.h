#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

class QIODevice;

namespace velmora::cli {

// Writes what `produce` writes to `path`: '-' is standard output, any other path goes through
// the complete-or-nothing save (atomic_save.h). `produce` gives false when the device refused
// a write. The error text names the path.
bool write_output(const QString& path, const std::function<bool(QIODevice&)>& produce,
                  QString* error);
bool write_output(const QString& path, const QByteArray& bytes, QString* error);

} // namespace velmora::cli
