#pragma once
// Files and folders reached by their FilePath: by the system's own bytes where it names files
// by bytes, so that any name a folder lists can be opened.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "file_path.h"

namespace velmora {

// What the system says of a path, symbolic links followed.
struct FileFacts {
    enum class Kind {
        Missing, // nothing there (also a link to nothing)
        Folder,
        File,      // a regular file
        Other,     // a pipe, a device, a socket
        Unreadable // the system would not say: `error` tells why
    };
    Kind kind = Kind::Missing;
    qint64 size = 0;
    QString error;
    // Which folder it is, whatever path led there: device and inode, or on Windows the path
    // with every link resolved. A walk tells a folder met again through a link by it.
    QByteArray folder_key;
};

FileFacts file_facts(const FilePath& path);

// A regular file opened for reading.
class InputFile {
public:
    // Gives false with the reason when it is not a regular file or cannot be opened; reasons
    // and read failures are in io/read_file.h's words.
    bool open(const FilePath& path, QString* error);
    qint64 size() const { return file_.size(); }
    // At most the first n bytes; the next read starts at the beginning again.
    QByteArray head(qint64 n, QString* error);
    // The whole file.
    QByteArray read_all(QString* error);

private:
    QFile file_;
};

} // namespace velmora
