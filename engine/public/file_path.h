#pragma once
// A file's path as the system names it, beside the text it is shown by. On Linux a name is any
// bytes: a name that is not UTF-8 (GBK names out of a Windows zip archive) is opened by its own
// bytes and shown with each undecodable byte as U+FFFD. Elsewhere the text is the name.

#include <QByteArray>
#include <QString>

namespace velmora {

class FilePath {
public:
    FilePath() = default;
    // A path given as text (typed, chosen in a dialog): shown exactly as given.
    static FilePath from_text(const QString& text);
    // A path as the system's bytes (a command line's argument, a folder's entry).
    static FilePath from_native(const QByteArray& bytes);

    const QString& shown() const { return shown_; }
    // The bytes that open the file where the system names files by bytes; on Windows, which
    // names them by text, the text in UTF-8.
    const QByteArray& native() const { return native_; }
    // The entry `name` (the system's bytes) of this folder.
    FilePath child(const QByteArray& name) const;

    bool operator==(const FilePath& other) const { return native_ == other.native_; }
    bool operator!=(const FilePath& other) const { return !(*this == other); }

private:
    QString shown_;
    QByteArray native_;
};

} // namespace velmora
