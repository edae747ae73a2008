/*
 * Works numbered items on several threads while the calling thread hands the results on in index
 * order. run_slots works inline for one job or at most one item; otherwise Run::start launches the
 * workers and Run::deliver loops until the last item, a cancel or an error, then joins them. Both
 * sides meet in a ring of slots, item i using slot i modulo the ring size, under one mutex and two
 * condition variables.
 */
#include "ordered_tasks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace velmora::tasks {
namespace {

bool is_cancelled(const RunOptions& options) {
    return stop_requested(options.cancel);
}

// Slot 0 is enough, since each result is handed on or dropped before the next item begins. The
// second cancel check catches a request made while work ran.
std::size_t run_inline(std::size_t count, detail::Slots& held, const RunOptions& options) {
    std::size_t delivered = 0;
    for (; delivered < count && !is_cancelled(options); ++delivered) {
        held.work(delivered, 0);
        if (is_cancelled(options)) {
            held.drop(0);
            break;
        }
        held.deliver(delivered, 0);
    }
    return delivered;
}

// The state the threads of one run share; every field is guarded by `mutex`.
class Run {
public:
    Run(std::size_t count, detail::Slots& held, const RunOptions& options, std::size_t window)
        : count_(count)
        , held_(held)
        , options_(options)
        , ready_(window, false) {}

    void work() {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // An item may begin only while its slot is free. With 8 slots and delivered_ at 3,
                // items up to 10 may start; item 11 would share slot 3 with the result still
                // waiting there.
                room_.wait(lock, [&] {
                    return stop_ || next_ >= count_ || is_cancelled(options_) ||
                           next_ < delivered_ + ready_.size();
                });
                if (stop_ || next_ >= count_ || is_cancelled(options_)) {
                    break;
                }
                index = next_++;
            }
            try {
                held_.work(index, index % ready_.size());
            } catch (...) {
                fail(std::current_exception());
                break;
            }
            // The deliverer waits for one result only: woken for any other, it would only go
            // back to sleep, two system calls for nothing on every result that comes early.
            bool awaited = false;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                ready_[index % ready_.size()] = true;
                // Compared under the lock that sets the flag: if delivered_ reaches this index
                // later, the deliverer sees the flag before it sleeps, so no wake-up is lost.
                awaited = index == delivered_;
            }
            if (awaited) {
                done_.notify_one();
            }
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Reached on every way out of the loop, so that a deliverer waiting for a result no
            // thread will produce wakes at zero.
            --running_;
        }
        done_.notify_one();
    }

    // Starts up to `wanted` threads; the system may give fewer.
    std::vector<std::thread> start(std::size_t wanted) {
        // Set in full before any thread exists, because an early finisher may lower it at once;
        // the shortfall is taken off below.
        running_ = static_cast<int>(wanted);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < wanted; ++t) {
            try {
                threads.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        running_ -= static_cast<int>(wanted - threads.size());
        return threads;
    }

    std::size_t deliver(std::vector<std::thread>& threads) {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            if (delivered_ >= count_) {
                break;
            }
            const std::size_t slot = delivered_ % ready_.size();
            done_.wait(lock, [&] {
                return ready_[slot] || stop_ || is_cancelled(options_) || running_ == 0;
            });
            // A stop or cancel wins over a ready result, so a failure in a later item also holds
            // back earlier results not yet delivered.
            if (!ready_[slot] || stop_ || is_cancelled(options_)) {
                break;
            }
            const std::size_t index = delivered_;
            // Delivery runs unlocked so that workers can go on; the slot stays reserved because
            // delivered_ has not moved yet.
            lock.unlock();
            try {
                held_.deliver(index, slot);
            } catch (...) {
                fail(std::current_exception());
                break;
            }
            lock.lock();
            ready_[slot] = false;
            ++delivered_;
            lock.unlock();
            room_.notify_one();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        for (std::thread& t : threads) {
            t.join();
        }
        // Results done but never handed on go now, not when the caller's slots do.
        for (std::size_t slot = 0; slot < ready_.size(); ++slot) {
            // The threads are joined, so nothing else uses the slots. A result whose delivery
            // threw still has its flag set and is dropped too.
            if (ready_[slot]) {
                held_.drop(slot);
            }
        }
        if (error_) {
            std::rethrow_exception(error_);
        }
        return delivered_;
    }

private:
    void fail(std::exception_ptr error) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Only the first error is kept and rethrown by deliver; later ones are discarded.
            if (!error_) {
                error_ = std::move(error);
            }
            stop_ = true;
        }
        room_.notify_all();
        done_.notify_all();
    }

    const std::size_t count_;
    detail::Slots& held_;
    const RunOptions& options_;
    std::mutex mutex_;
    std::condition_variable room_; // a slot was freed, or the run stops
    std::condition_variable done_; // a result is there, or a thread stopped
    std::vector<bool> ready_;
    std::size_t next_ = 0;
    std::size_t delivered_ = 0;
    int running_ = 0;
    bool stop_ = false;
    std::exception_ptr error_;
};

} // namespace

int default_jobs() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask leaves out processors that are barred to this thread. If the call fails,
    // the general count below serves, and its 0 for unknown becomes 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

int jobs_of(const RunOptions& options) {
    return options.jobs > 0 ? options.jobs : default_jobs();
}

namespace detail {

std::size_t slot_count(int jobs) {
    // Two jobs give 8 slots. run_in_order sizes its results with this function too, so the slot
    // numbers Run computes fit them.
    return jobs <= 1 ? 1 : static_cast<std::size_t>(jobs) * 4;
}

std::size_t run_slots(std::size_t count, Slots& held, const RunOptions& options) {
    const int jobs = jobs_of(options);
    if (jobs <= 1 || count <= 1) {
        return run_inline(count, held, options);
    }
    Run run(count, held, options, slot_count(jobs));
    std::vector<std::thread> threads = run.start(std::min(static_cast<std::size_t>(jobs), count));
    // With no thread started no item has begun, so the calling thread can work them all from index
    // 0.
    if (threads.empty()) {
        return run_inline(count, held, options);
    }
    return run.deliver(threads);
}

} // namespace detail
} // namespace velmora::tasks
