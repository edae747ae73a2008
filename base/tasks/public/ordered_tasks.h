#pragma once
// Items worked on several threads, their results handed on one by one in the items' order on
// the thread that started the run. A batch of documents is loaded so, and the workbook's
// pictures are checked so: the outcome is the same for any number of threads.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "cancel_token.h"

namespace velmora::tasks {

// The processors this process may run on (at least 1).
int default_jobs();

struct RunOptions {
    // Threads that work the items: 0 = default_jobs(); 1 = the calling thread alone, item by
    // item, with no thread started.
    int jobs = 0;
    // Checked before each item is begun and before each result is handed on.
    const CancelToken* cancel = nullptr;
};

// The threads a run with these options uses.
int jobs_of(const RunOptions& options);

namespace detail {

// One run's items, seen through the slot that holds each result until it is handed on.
class Slots {
public:
    virtual ~Slots() = default;
    virtual void work(std::size_t index, std::size_t slot) = 0;
    virtual void deliver(std::size_t index, std::size_t slot) = 0;
    virtual void drop(std::size_t slot) = 0;
};

// Results that may wait for the one before them: a few per thread, so that an item slower than
// its neighbours holds the others back only once they are that far ahead.
std::size_t slot_count(int jobs);

std::size_t run_slots(std::size_t count, Slots& held, const RunOptions& options);

} // namespace detail

// Calls work(i) for every i in [0, count) on the run's threads, each i once, and hands each
// result to deliver(i, result) on the calling thread in the order of i, as soon as it and every
// result before it are there. At most slot_count(jobs) results are held at a time. A cancel
// stops the run between items: nothing more is begun or handed on, and results not yet handed
// on are destroyed before the call returns. Gives the number of results handed on: `count`
// unless cancelled. An exception from work or deliver stops the run and is thrown again here
// once every thread has stopped. `work` runs on several threads at once.
template <typename Result, typename Work, typename Deliver>
std::size_t run_in_order(std::size_t count, Work&& work, Deliver&& deliver,
                         const RunOptions& options = {}) {
    class TypedSlots final : public detail::Slots {
    public:
        TypedSlots(std::size_t n, Work& w, Deliver& d)
            : results_(n)
            , work_(w)
            , deliver_(d) {}
        void work(std::size_t index, std::size_t slot) override {
            results_[slot].emplace(work_(index));
        }
        void deliver(std::size_t index, std::size_t slot) override {
            deliver_(index, *results_[slot]);
            results_[slot].reset();
        }
        void drop(std::size_t slot) override { results_[slot].reset(); }

    private:
        std::vector<std::optional<Result>> results_;
        Work& work_;
        Deliver& deliver_;
    };
    TypedSlots held(detail::slot_count(jobs_of(options)), work, deliver);
    return detail::run_slots(count, held, options);
}

} // namespace velmora::tasks
