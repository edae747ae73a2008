#pragma once
// The temporary files and folders that exist only while an output is being written. Each is
// removed by whoever owns it when it goes out of scope: a run that fails, or is stopped by its
// cancel token (the batch command's signal handler sets it), removes its temporaries as it
// unwinds. A process that is killed outright (SIGKILL, a power cut) cannot: its names record
// its process id, and a later run that makes a temporary of the same pattern removes those
// whose process no longer lives.

#include <memory>

#include <QString>

namespace velmora::io {

// Where a run says that it removed a stale temporary of an earlier run; set once at the start
// of a program. Without it nothing is said.
void set_stale_notice(void (*notice)(const QString& path));

// A new, empty file with a hidden name made from `name` beside the other files of `folder`,
// ".NAME.PID-RANDOM.tmp", which its destruction removes unless it was kept. The name fits the
// file system's limit on names, however long `name` is. Stale files of the same pattern for
// `name` are removed first.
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

// A new folder of the process's own in the system's temporary folder (TMPDIR),
// "velmora-PID-XXXXXX", which its destruction removes with what it holds. Stale folders of the
// same pattern that belong to this user are removed first.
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
