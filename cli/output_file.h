#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "result.h"

class QIODevice;

namespace velmora::tasks {
class CancelToken;
} // namespace velmora::tasks

namespace velmora::cli {

// Writes what `produce` writes to `path`: '-' is standard output, any other path goes through
// the complete-or-nothing save (atomic_save.h). `produce` gives false when the device refused
// a write. The error text names the path. After a cancel (`cancel`, may be null) a file is
// not replaced (Cancelled).
Status write_output(const QString& path, const std::function<bool(QIODevice&)>& produce,
                    const tasks::CancelToken* cancel = nullptr);
Status write_output(const QString& path, const QByteArray& bytes,
                    const tasks::CancelToken* cancel = nullptr);

} // namespace velmora::cli
