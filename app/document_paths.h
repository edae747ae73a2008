#pragma once
// The paths of the documents the user adds, and what the file list shows for each.

#include <QStringList>

#include "file_labels.h"

namespace velmora {

// The form in which the window hands a chosen file or folder to the document set: absolute,
// clean and with the platform's separators, so that one file reached through the file dialog,
// a drop or a folder is one path, which the set adds once.
QString document_path(const QString& chosen);

} // namespace velmora
