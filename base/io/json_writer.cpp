/*
 * Builds JSON text in a byte buffer and passes it to the device in pieces of about 64 KiB. The
 * appending methods end in flush_if_full(), which calls finish() once the buffer is large enough.
 * A refused write is remembered rather than reported at once, so callers can chain calls and test
 * the result of a last finish(), which also writes the remaining tail. Brackets, commas and
 * nesting are not checked: a valid text depends on the order of the caller's calls.
 */
#include "json_writer.h"

#include <QIODevice>
#include <QString>

namespace velmora::io {
namespace {

constexpr int kChunk = 1 << 16;

void append_escape(QByteArray& out, ushort u) {
    static const char hex[] = "0123456789abcdef";
    const char escape[] = {
        '\\', 'u', hex[(u >> 12) & 0xF], hex[(u >> 8) & 0xF], hex[(u >> 4) & 0xF], hex[u & 0xF]};
    out.append(escape, sizeof escape);
}

} // namespace

JsonWriter::JsonWriter(QIODevice& out)
    : out_(out) {
    // Flushing starts at kChunk, so an append of up to 1024 bytes past it still fits without
    // reallocating.
    buffer_.reserve(kChunk + 1024);
}

JsonWriter& JsonWriter::raw(const char* text) {
    buffer_.append(text);
    flush_if_full();
    return *this;
}

JsonWriter& JsonWriter::number(qint64 n) {
    buffer_.append(QByteArray::number(n));
    flush_if_full();
    return *this;
}

JsonWriter& JsonWriter::item(int index, int depth) {
    buffer_.append(index == 0 ? "\n" : ",\n");
    buffer_.append(2 * depth, ' ');
    flush_if_full();
    return *this;
}

JsonWriter& JsonWriter::end_list(bool empty, int depth) {
    if (!empty) {
        // With depth 2 the items are indented four spaces and the closing bracket two.
        buffer_.append('\n');
        buffer_.append(2 * (depth - 1), ' ');
    }
    buffer_.append(']');
    flush_if_full();
    return *this;
}

JsonWriter& JsonWriter::string(const QString& text) {
    buffer_.append('"');
    const QChar* s = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort u = s[i].unicode();
        if (u >= 0x20 && u < 0x80) {
            if (u == '"' || u == '\\') {
                buffer_.append('\\');
            }
            buffer_.append(static_cast<char>(u));
        } else if (u < 0x20) {
            switch (u) {
            case '\n':
                buffer_.append("\\n", 2);
                break;
            case '\r':
                buffer_.append("\\r", 2);
                break;
            case '\t':
                buffer_.append("\\t", 2);
                break;
            case '\b':
                buffer_.append("\\b", 2);
                break;
            case '\f':
                buffer_.append("\\f", 2);
                break;
            default:
                append_escape(buffer_, u);
            }
        } else if (u < 0x800) {
            buffer_.append(static_cast<char>(0xC0 | (u >> 6)));
            buffer_.append(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && s[i + 1].isLowSurrogate()) {
            // A valid pair becomes one four-byte sequence: D83D DE00 is U+1F600, written F0 9F 98
            // 80.
            const uint cp = QChar::surrogateToUcs4(u, s[i + 1].unicode());
            // The low half is consumed here; otherwise the next pass would escape it as a lone
            // surrogate.
            ++i;
            buffer_.append(static_cast<char>(0xF0 | (cp >> 18)));
            buffer_.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            buffer_.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            buffer_.append(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (QChar::isSurrogate(u) || u == 0xFEFF || u == 0x2028 || u == 0x2029) {
            append_escape(buffer_, u);
        } else {
            buffer_.append(static_cast<char>(0xE0 | (u >> 12)));
            buffer_.append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            buffer_.append(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    buffer_.append('"');
    // Checked only once the literal is complete, so a long string can grow the buffer well past
    // kChunk.
    flush_if_full();
    return *this;
}

void JsonWriter::flush_if_full() {
    if (buffer_.size() >= kChunk) {
        finish();
    }
}

bool JsonWriter::finish() {
    // A short write counts as a failure too. After the first failure nothing more is sent, yet the
    // buffer is still emptied, so later output does not pile up in memory.
    if (!failed_ && !buffer_.isEmpty() && out_.write(buffer_) != buffer_.size()) {
        failed_ = true;
    }
    buffer_.resize(0); // keeps the reserved capacity, unlike clear()
    return !failed_;
}

} // namespace velmora::io
