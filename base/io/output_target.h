#pragma once
// What stands at an output path once its symbolic links are followed.

#include <QString>

namespace velmora::io {

struct OutputTarget {
    enum class Kind {
        Missing, // nothing yet (or a folder on the way that cannot be read): a new file
        Regular, // a regular file, replaced whole
        Folder,  // not a file name at all
        Special, // a device, a FIFO, a socket, or a descriptor of this process (/dev/stdout):
                 // written to as it is, never replaced
    };
    Kind kind = Kind::Missing;
    // Where the bytes go: the last target of a chain of links, made absolute.
    QString path;
    int error_number = 0; // a chain that cannot be followed (a loop): ELOOP
};

OutputTarget resolve_output(const QString& path);

} // namespace velmora::io
