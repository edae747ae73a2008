#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "result.h"

class QIODevice;

namespace velmora::cli {

// Writes what `produce` writes to `path`: '-' is standard output, any other path goes through
// the complete-or-nothing save (atomic_save.h). `produce` gives false when the device refused
// a write. The error text names the path.
Status write_output(const QString& path, const std::function<bool(QIODevice&)>& produce);
Status write_output(const QString& path, const QByteArray& bytes);

} // namespace velmora::cli
