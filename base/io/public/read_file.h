#pragma once
// Reading a whole file, with one set of texts for what goes wrong: documents, rules files,
// templates and folders all say "没有读取权限" when the system refuses them to this user.

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace velmora::io {

// Why the system refused to open or read a file or a folder, from its error number:
// "没有读取权限" for a permission, a too-long path and a link loop named as such, else
// "无法读取文件（…）" with the system's own text.
QString system_error_text(int error_number);

// Why an open or a read through `file` failed, where no error number tells: "没有读取权限" or
// "无法读取文件（…）" with Qt's text.
QString file_error_text(const QFileDevice& file);

struct FileBytes {
    QByteArray bytes;
    QString error;          // in the words above; empty on success
    bool too_large = false; // the file holds more than the limit; nothing was read

    explicit operator bool() const { return error.isEmpty() && !too_large; }
};

// The file's bytes, refused without reading them when it holds more than `max_size` bytes
// (a negative limit: none).
FileBytes read_file(const QString& path, qint64 max_size = -1);

} // namespace velmora::io
