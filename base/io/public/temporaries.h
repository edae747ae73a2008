#pragma once
// The temporary files and folders that exist only while an output is being written, known to
// the whole process, so that an interrupted run removes them all: on SIGINT, SIGTERM, SIGHUP or
// SIGPIPE (remove_on_signals), or when the program decides to stop at once (remove_all, e.g. a
// window closed during an export).
//
// A temporary is registered for as long as it lives: TempFile and TempFolder do it; a
// temporary that a library creates under a name the program chose is registered by hand
// (register_file) and forgotten once it is gone or has become the output.

#include <memory>

#include <QByteArray>
#include <QString>

namespace velmora::io {

// Registers a path to remove; gives a handle for forget(), or -1 when the list is full (the
// temporary then works, it is only not removed on a signal).
int register_file(const QString& path);
int register_folder(const QString& path);
// The temporary is gone, or has become an output: it is no longer removed.
void forget(int handle);

// Removes every registered temporary, files before folders, and forgets them.
void remove_all();

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE that remove every registered
// temporary and then end the process as the signal would have (its status is then 128 + the
// signal's number to a shell). For programs without their own handling of these signals.
void remove_on_signals();

// A new, empty file with a hidden name made from `name` beside the other files of `folder`,
// registered until it is destroyed, which removes it unless it was kept. The name fits the
// file system's limit on names, however long `name` is.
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
    void keep();

private:
    TempFile(QString path, int handle);

    QString path_;
    int handle_;
    bool kept_ = false;
};

// A new folder of the process's own in the system's temporary folder (TMPDIR), registered until
// it is destroyed, which removes it with what it holds.
class TempFolder {
public:
    static std::unique_ptr<TempFolder> create(int* error_number);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const QString& path() const { return path_; }

private:
    TempFolder(QString path, int handle);

    QString path_;
    int handle_;
};

// For the tests that stop a run half-way: when the environment variable VELMORA_TEST_HOLD_AT
// is `point`, writes "VELMORA_TEST_HOLD point" on stderr and waits for a signal, which ends the
// process. Does nothing otherwise.
void hold_for_tests(const char* point);

} // namespace velmora::io
