#pragma once
// Whether two paths name one file, so that an output is never written over an input: an
// existing file by its device and inode (links followed), a path that does not exist yet by
// where it would be created.

#include <QString>

namespace velmora::io {

class FileIdentity {
public:
    static FileIdentity of(const QString& path);

    bool exists() const { return exists_; }
    // A device, a FIFO or a descriptor: written to as it is, so that naming it twice destroys
    // nothing.
    bool special() const { return special_; }

    bool operator==(const FileIdentity& o) const;
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }

private:
    bool exists_ = false;
    bool special_ = false;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    QString where_; // for a path that does not exist yet
};

} // namespace velmora::io
