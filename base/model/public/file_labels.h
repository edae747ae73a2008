#pragma once
// What a document is called where it is shown beside others: its file name, and for names that
// several documents share, as much of each one's folder as tells them apart. The window's file
// list and column A of the workbook show the same.

#include <QString>
#include <QStringList>

namespace velmora {

// The last part of a path, after its last '/' or '\\'.
QString file_name_of(const QString& path);

// One label per path, in order: the file name; for a file name that several paths share,
// followed by as much of the end of its folder as tells them apart, such as
// "验收报告.docx（项目A）" beside "验收报告.docx（项目B）".
QStringList file_list_labels(const QStringList& paths);

} // namespace velmora
