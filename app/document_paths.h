#pragma once
// The paths of the documents the user adds, and what the file list shows for each.

#include <QStringList>

namespace velmora {

// The form in which the window hands a chosen file or folder to the document set: absolute,
// clean and with the platform's separators, so that one file reached through the file dialog,
// a drop or a folder is one path, which the set adds once.
QString document_path(const QString& chosen);

// One row text per path, in order: the file name; for a file name that several paths share,
// followed by as much of the end of its folder as tells them apart, such as
// "验收报告.docx（项目A）" beside "验收报告.docx（项目B）".
QStringList file_list_labels(const QStringList& paths);

} // namespace velmora
