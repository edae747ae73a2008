#pragma once
// Reading a whole file, with one set of texts for what goes wrong: documents, rules files and
// templates all say "没有读取权限" when the system refuses to open the file for this user.

#include <QByteArray>
#include <QString>

namespace velmora::io {

struct FileBytes {
    QByteArray bytes;
    QString error; // "没有读取权限" or "无法读取文件（…）"; empty on success
    bool too_large = false; // the file holds more than the limit; nothing was read

    explicit operator bool() const { return error.isEmpty() && !too_large; }
};

// The file's bytes, refused without reading them when it holds more than `max_size` bytes
// (a negative limit: none).
FileBytes read_file(const QString& path, qint64 max_size = -1);

} // namespace velmora::io
