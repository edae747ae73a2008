#pragma once
// The one way to stop a long step: a request to stop, set from any thread (a "取消" button, the
// batch command's signal handler) and checked by every long step between its pieces of work
// (loading, the conversion of old .doc files, the steps of an export and its pictures, the
// commit of an output).

#include <atomic>

namespace velmora::tasks {

class CancelToken {
public:
    // Lock-free, so that a signal handler may call it.
    void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

private:
    static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");
    std::atomic<bool> cancelled_{false};
};

// Whether `cancel` (may be null) asks to stop.
inline bool stop_requested(const CancelToken* cancel) {
    return cancel && cancel->cancelled();
}

} // namespace velmora::tasks
