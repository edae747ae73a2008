/*
 * Serves a picture's bytes from memory or from a shared source, depending on whether source_ is
 * set, with the size fixed at construction.
 */
#include "picture_bytes.h"

namespace velmora {

PictureBytes::PictureBytes(QByteArray bytes)
    : held_(std::move(bytes))
    , size_(held_.size()) {}

// The test is on source_ because the parameter has already been moved from. A null source gives
// size 0, matching the empty held_ that read() then returns.
PictureBytes::PictureBytes(std::shared_ptr<const PictureSource> source, qint64 size)
    : source_(std::move(source))
    , size_(source_ ? size : 0) {}

QByteArray PictureBytes::read() const {
    if (!source_) {
        return held_;
    }
    QByteArray bytes = source_->read();
    // A file changed since: what it holds now is not the picture that was taken.
    return bytes.size() == size_ ? bytes : QByteArray();
}

QByteArray PictureBytes::head(qint64 n) const {
    return source_ ? source_->head(n) : held_.left(static_cast<int>(n));
}

std::optional<DeflatedForm> PictureBytes::deflated() const {
    return source_ ? source_->deflated() : std::nullopt;
}

QByteArray PictureBytes::read_deflated() const {
    return source_ ? source_->read_deflated() : QByteArray();
}

const void* PictureBytes::identity() const {
    return source_ ? static_cast<const void*>(source_.get())
                   : static_cast<const void*>(held_.constData());
}

bool PictureBytes::operator==(const PictureBytes& other) const {
    if (size_ != other.size_) {
        return false;
    }
    // Copies of one picture end here; otherwise both sides are read whole, which for a source
    // means fetching the bytes again.
    if (identity() == other.identity()) {
        return true;
    }
    return read() == other.read();
}

} // namespace velmora
