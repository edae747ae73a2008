#pragma once
// The image parts' bytes read ahead of libzip, which writes the package on one thread: each
// picture is read (from its document, or from the spool) on a thread of its own while the one
// before it is written, instead of the writer waiting for every read in turn.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>

#include "picture_bytes.h"

namespace velmora::tasks {
class CancelToken;
}

namespace velmora::xlsx {

class PictureReadAhead {
public:
    // One picture to read: its deflated data (PictureBytes::read_deflated) or its bytes.
    struct Item {
        PictureBytes bytes;
        bool deflated = false;
    };
    // Reads `items` in order, holding at most about kAhead bytes that have not been taken.
    // A cancel (`cancel`, may be null) stops the reading.
    PictureReadAhead(std::vector<Item> items, const tasks::CancelToken* cancel);
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // The bytes of item `i`, read as Item says, once `i` is the next item in order; nothing
    // for any other item, or once the reading stopped: the caller then reads them itself.
    std::optional<QByteArray> take(std::size_t i);

    static QByteArray read(const Item& item);

private:
    static constexpr qint64 kAhead = 32ll << 20;
    void run();

    std::vector<Item> items_;
    const tasks::CancelToken* cancel_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<QByteArray> ready_; // items next_, next_ + 1, ...
    std::size_t next_ = 0;
    qint64 held_ = 0;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace velmora::xlsx
