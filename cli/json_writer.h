#pragma once
// A JSON text written straight to a device as it is produced, in chunks, so that a report of
// thousands of documents is never held whole in memory.

#include <QByteArray>

class QIODevice;
class QString;

namespace velmora::cli {

class JsonWriter {
public:
    explicit JsonWriter(QIODevice& out);

    // Raw JSON syntax (brackets, commas, keys already quoted), as given.
    JsonWriter& raw(const char* text);
    // A string literal: UTF-8 with the escapes JSON requires, nothing else changed.
    JsonWriter& string(const QString& text);
    JsonWriter& number(qint64 n);
    // Writes what is buffered; false when the device refused any write so far.
    bool finish();

private:
    void flush_if_full();

    QIODevice& out_;
    QByteArray buffer_;
    bool failed_ = false;
};

} // namespace velmora::cli
