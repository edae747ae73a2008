#pragma once
// A picture's bytes wherever they are kept. A batch of reports with phone photographs holds
// gigabytes of them: a loaded document keeps only where each picture is (its package and part,
// read again when the workbook is written), and the workbook's smaller pictures wait in a file
// of the export's own. Bytes held in memory remain for pictures with nowhere else to be (an
// old .doc's conversion, which goes once loaded) and for tests.

#include <memory>
#include <optional>

#include <QByteArray>

namespace velmora {

// Bytes as a zip entry keeps them deflated.
struct DeflatedForm {
    qint64 deflated_size = 0;
    quint32 crc = 0; // CRC-32 of the bytes themselves
};

// Where bytes are kept when not in memory. Safe to read from several threads at once.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // The bytes, or nothing when they cannot be read any more (the file went or changed).
    virtual QByteArray read() const = 0;
    // At most the first `n` bytes, where they can be read without the rest.
    virtual QByteArray head(qint64 n) const { return read().left(static_cast<int>(n)); }
    // Where the bytes are kept deflated (a zip entry's data) and were read whole since: what a
    // zip that takes that data as it is, instead of inflating and deflating it again, needs to
    // know of it. Nothing otherwise.
    virtual std::optional<DeflatedForm> deflated() const { return std::nullopt; }
    // That deflated data, when it is still the data read whole; empty otherwise.
    virtual QByteArray read_deflated() const { return {}; }
};

class PictureBytes {
public:
    PictureBytes() = default;
    // Held in memory (shared with `bytes`, not copied).
    PictureBytes(QByteArray bytes); // NOLINT(google-explicit-constructor): bytes are a picture
    // `size` bytes kept by `source`.
    PictureBytes(std::shared_ptr<const PictureSource> source, qint64 size);

    qint64 size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // The bytes, read from where they are kept for each call: whoever reads them decides how
    // long they stay in memory. Empty when they cannot be read.
    QByteArray read() const;
    // At most the first `n` bytes: enough to tell a format by.
    QByteArray head(qint64 n) const;
    // The bytes as their source keeps them deflated (PictureSource::deflated).
    std::optional<DeflatedForm> deflated() const;
    QByteArray read_deflated() const;
    // The same for every copy of these bytes (and for nothing else while any copy lives): a
    // picture that reaches both sheets is stored once.
    const void* identity() const;

    // Equal bytes: the same place, or bytes read from each that are equal.
    bool operator==(const PictureBytes& other) const;
    bool operator!=(const PictureBytes& other) const { return !(*this == other); }

private:
    QByteArray held_;
    std::shared_ptr<const PictureSource> source_;
    qint64 size_ = 0;
};

} // namespace velmora
