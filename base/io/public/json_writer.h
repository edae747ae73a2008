#pragma once
// A JSON text written straight to a device as it is produced, in chunks, so that a report of
// thousands of documents is never held whole in memory. Strings are UTF-8 with every escape a
// reader may need: the standard short ones (\" \\ \n \r \t \b \f), \u00XX for the other
// control characters, and \uXXXX for a lone surrogate (UTF-8 cannot carry it), U+FEFF (Qt's
// reader drops it from the start of a string as if it were a byte-order mark) and U+2028 and
// U+2029 (line ends to a JavaScript reader). Everything else is written as it is.

#include <QByteArray>

class QIODevice;
class QString;

namespace velmora::io {

class JsonWriter {
public:
    explicit JsonWriter(QIODevice& out);

    // Raw JSON syntax (brackets, commas, keys already quoted), as given.
    JsonWriter& raw(const char* text);
    // A string literal: UTF-8 with the escapes above, nothing else changed.
    JsonWriter& string(const QString& text);
    JsonWriter& number(qint64 n);
    // A list of one item a line, each line indented by `depth` steps of two spaces: item()
    // before each item (a comma after the one before, then the line break and the indent),
    // end_list() after the last, which closes the list on a line of its own one step further
    // out, or straight after its "[" when it is empty.
    JsonWriter& item(int index, int depth);
    JsonWriter& end_list(bool empty, int depth);
    // Writes what is buffered; false when the device refused any write so far.
    bool finish();

private:
    void flush_if_full();

    QIODevice& out_;
    QByteArray buffer_;
    bool failed_ = false;
};

} // namespace velmora::io
