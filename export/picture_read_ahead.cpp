#include "picture_read_ahead.h"

#include "cancel_token.h"

namespace velmora::xlsx {

PictureReadAhead::PictureReadAhead(std::vector<Item> items, const tasks::CancelToken* cancel)
    : items_(std::move(items))
    , cancel_(cancel)
    , thread_([this] { run(); }) {}

PictureReadAhead::~PictureReadAhead() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

QByteArray PictureReadAhead::read(const Item& item) {
    return item.deflated ? item.bytes.read_deflated() : item.bytes.read();
}

void PictureReadAhead::run() {
    for (const Item& item : items_) {
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [&] { return stopping_ || ready_.empty() || held_ < kAhead; });
            if (stopping_) {
                break;
            }
        }
        if (tasks::stop_requested(cancel_)) {
            break;
        }
        QByteArray bytes;
        try {
            bytes = read(item);
        } catch (...) {
            break; // the writer reads it itself, and meets the failure where it can report it
        }
        const std::lock_guard<std::mutex> hold(lock_);
        held_ += bytes.size();
        ready_.push_back(std::move(bytes));
        changed_.notify_all();
    }
    const std::lock_guard<std::mutex> hold(lock_);
    finished_ = true;
    changed_.notify_all();
}

std::optional<QByteArray> PictureReadAhead::take(std::size_t i) {
    std::unique_lock<std::mutex> hold(lock_);
    if (i != next_) {
        return std::nullopt;
    }
    changed_.wait(hold, [&] { return !ready_.empty() || finished_; });
    if (ready_.empty()) {
        return std::nullopt;
    }
    QByteArray bytes = std::move(ready_.front());
    ready_.pop_front();
    held_ -= bytes.size();
    ++next_;
    changed_.notify_all();
    return bytes;
}

} // namespace velmora::xlsx
