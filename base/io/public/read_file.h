#pragma once
// Reading a whole file, with one set of texts for what goes wrong: documents, rules files,
// templates and folders all say "没有读取权限" when the system refuses them to this user.

#include <QByteArray>
#include <QString>

#include "result.h"

class QFileDevice;

namespace velmora::io {

// Why the system refused to open or read a file or a folder, from its error number: the kind
// it names, and "没有读取权限" for a permission, a too-long path and a link loop named as such,
// else "无法读取文件（…）" with the system's own text.
Error read_error(int error_number);

// Why an open or a read through `file` failed, where no error number tells: "没有读取权限" or
// "无法读取文件（…）" with Qt's text.
Error read_error(const QFileDevice& file);

// The file's bytes. One that holds more than `max_size` bytes (a negative limit: none) is
// refused without being read, as TooLarge ("文件过大").
Result<QByteArray> read_file(const QString& path, qint64 max_size = -1);

} // namespace velmora::io
