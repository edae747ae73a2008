#pragma once
// Files and folders reached by their FilePath: by the system's own bytes where it names files
// by bytes, so that any name a folder lists can be opened.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "file_path.h"
#include "result.h"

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
    Error error; // for Unreadable
    // Which folder it is, whatever path led there: device and inode, or on Windows the path
    // with every link resolved. A walk tells a folder met again through a link by it.
    QByteArray folder_key;
};

FileFacts file_facts(const FilePath& path);

// What a path that is no regular file (a pipe, a device) gives when it is to be read.
Error not_a_regular_file();

// A regular file opened for reading. Failures are in io/read_file.h's words.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Fails (WrongKind) when it is not a regular file, or when it cannot be opened.
    Status open(const FilePath& path);
    qint64 size() const;
    // At most the first n bytes.
    Result<QByteArray> head(qint64 n);
    // The whole file.
    Result<QByteArray> read_all();
    // At most `n` bytes from `offset`; fewer at the end of the file, none when they cannot be
    // read.
    QByteArray read_at(qint64 offset, qint64 n);
    // The same into `into`, which has room for `n`: how many bytes were read, -1 when they
    // cannot be.
    qint64 read_at(qint64 offset, char* into, qint64 n);

private:
#ifdef Q_OS_UNIX
    // The descriptor itself: each read is one pread, where QFile's took a seek, a read and
    // their bookkeeping, and opening one took half a dozen calls more (pictures are read again
    // from their documents three times each at export).
    int fd_ = -1;
#else
    QFile file_;
#endif
};

} // namespace velmora
