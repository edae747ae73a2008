#pragma once
// The temporary files and folders that exist only while an output is being written. Each is
// removed by whoever owns it when it goes out of scope: a run that fails, or is stopped by its
// cancel token (the batch command's signal handler sets it), removes its temporaries as it
// unwinds.

#include <memory>

#include <QString>

namespace velmora::io {

// A new, empty file with a hidden name made from `name` beside the other files of `folder`,
// which its destruction removes unless it was kept. The name fits the file system's limit on
// names, however long `name` is.
class TempFile {
public:
    // Gives nullptr with the errno value in *error_number when the file cannot be created.
    static std::unique_ptr<TempFile> create(const QString& folder, const QString& name,
                                            int* error_number);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const QString& path() const { return path_; }
    // The file is renamed away or is to stay: it is no longer removed.
    void keep() { kept_ = true; }

private:
    explicit TempFile(QString path);

    QString path_;
    bool kept_ = false;
};

// A new folder of the process's own in the system's temporary folder (TMPDIR), which its
// destruction removes with what it holds.
class TempFolder {
public:
    static std::unique_ptr<TempFolder> create(int* error_number);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const QString& path() const { return path_; }

private:
    explicit TempFolder(QString path);

    QString path_;
};

} // namespace velmora::io
