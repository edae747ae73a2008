#pragma once
// A document's file opened once and read by position. Loading a batch reads each file's first
// bytes, then the file whole; through QFile each open, seek and size costs system calls of its
// own, thousands over a batch.

#include <QByteArray>

#include "file_path.h"
#include "result.h"

#ifndef Q_OS_UNIX
#include "native_file.h"
#endif

namespace velmora {

class DocumentFile {
public:
    DocumentFile() = default;
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;
    ~DocumentFile();

    // Opens a regular file. False when it cannot be opened or is no regular file: the caller
    // then learns what the path is through file_facts and InputFile, whose texts say why.
    bool open(const FilePath& path);
    // Its size when opened.
    qint64 size() const;
    // At most its first n bytes.
    Result<QByteArray> head(qint64 n);
    // The whole file, to its end as it is now; or its first `limit` bytes and one more, where
    // it holds more (it may have grown since it was opened). `limit` is below 2 GiB.
    Result<QByteArray> read_all(qint64 limit);

private:
#ifdef Q_OS_UNIX
    int fd_ = -1;
    qint64 size_ = 0;
#else
    InputFile file_;
#endif
};

} // namespace velmora
