#pragma once
// Saving that never destroys an earlier file: the workbook is written to a temporary file in
// the target's folder and moved over the target only once it is complete. Failures come back
// as texts that name their cause in the interface's language.

#include <QString>

namespace velmora::xlsx {

class SafeSave {
public:
    explicit SafeSave(QString target);
    // Removes the temporary file unless it was committed.
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Checks the folder and the target and reserves the temporary file; an error text or empty.
    QString begin();
    const QString& temp_path() const { return temp_; }
    // Replaces the target with the temporary file, in one step; an error text or empty.
    QString commit();

    // The error text for a write into the temporary file that failed with `error_number` (an
    // errno value, 0 when unknown); `detail` says what failed when the number names nothing.
    QString write_failure(int error_number, const QString& detail) const;
    // The error text for a package whose part came out cut short.
    QString incomplete_write(const QString& part) const;

private:
    QString target_;
    QString folder_;
    QString temp_;
    bool committed_ = false;
};

// "无法保存工作簿 {target}: {cause}"
QString save_error(const QString& target, const QString& cause);

// The cause an errno value names, or empty when it names none of the usual ones.
QString cause_of_errno(int error_number, const QString& folder);

} // namespace velmora::xlsx
