#pragma once
// Complete-or-nothing saving: the bytes go to a temporary file in the target's folder, which
// replaces the target in one step only once it is complete, so that a failure half-way (a
// full disk, a killed process) never leaves a cut file nor destroys an earlier one. Failures
// come back as errors whose texts name the target and their cause in the interface's language.
//
// What stands at the path is respected: a symbolic link is followed and its last target
// replaced, in that target's own folder; a file the user may not write is refused, as is a
// folder; a device, a FIFO or a descriptor of this process (/dev/null, /dev/stdout) is written
// to as it is, as cp would, and never replaced. The temporary file goes with the save unless
// it became the target. A cancel that came before the commit leaves the target as it was.
//
// A writer either writes through device(), or, for a library that writes a file by name
// (libxlsxwriter), writes the file at temp_path(); for a device that file lies in a folder of
// the process's own and is copied into the device on commit.

#include <functional>
#include <memory>

#include <QString>

#include "result.h"
#include "temporaries.h"

class QFile;
class QIODevice;

namespace velmora::tasks {
class CancelToken;
} // namespace velmora::tasks

namespace velmora::io {

struct SaveTexts {
    // Every failure text: %1 the target, %2 the cause. E.g. "无法保存工作簿 %1: %2".
    QString failure;
    // What the file is, in "… 是一个文件夹，不能用作{what}的文件名". E.g. "工作簿".
    QString what;
};

class AtomicSave {
public:
    // `cancel` (may be null) is checked before the target is replaced.
    AtomicSave(QString target, SaveTexts texts, const tasks::CancelToken* cancel = nullptr);
    // Removes the temporary file unless it was committed.
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    enum class Writer {
        Device, // writes through device()
        ByName, // a library opens temp_path() itself
    };

    // Checks the folder and the target and creates the temporary file (for Writer::Device
    // open for writing). Nothing should be built before this: a wrong folder fails at once.
    Status begin(Writer writer = Writer::Device);
    QIODevice& device();
    const QString& temp_path() const { return temp_; }
    // Replaces the target with the temporary file, in one step. What was written through
    // device() is flushed first: a buffered tail that cannot be written (a full disk) fails here.
    // After a cancel it fails (Cancelled) and the target stays as it was.
    Status commit();

    // The error for a write that failed with `error_number` (an errno value, 0 when unknown);
    // `detail` says what failed when the number names nothing.
    Error write_failure(int error_number, const QString& detail) const;
    // The error for a cause already put in words.
    Error failure(ErrorKind kind, const QString& cause) const;

private:
    // The error for a failure the system named by its number.
    Error system_failure(int error_number) const;
    // The error of a save stopped by its cancel.
    Error cancelled() const;
    Status begin_direct(Writer writer);
    Status commit_by_rename();
    Status copy_into_target();

    QString target_;
    SaveTexts texts_;
    const tasks::CancelToken* cancel_;
    QString final_;                       // the path written: the last target of the target's links
    QString folder_;                      // final_'s folder
    bool direct_ = false;                 // a device: written to as it is
    std::unique_ptr<TempFolder> scratch_; // for a library's file bound for a device
    std::unique_ptr<TempFile> temp_file_;
    QString temp_;
    std::unique_ptr<QFile> file_;
    bool committed_ = false;
};

// Writes what `produce` writes to `path` through an AtomicSave; `produce` gives false when the
// device refused a write.
Status save_file(const QString& path, const SaveTexts& texts,
                 const std::function<bool(QIODevice&)>& produce,
                 const tasks::CancelToken* cancel = nullptr);

// The cause an errno value names (a full disk, no permission in `folder`, ...), or empty when
// it names none of the usual ones.
QString cause_of_errno(int error_number, const QString& folder);

} // namespace velmora::io
