/*
 * Normalises a chosen path by its text; symbolic links stay as they are.
 */
#include "document_paths.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

QString document_path(const QString& chosen) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()));
}

} // namespace velmora
