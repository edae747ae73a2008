// Items worked on several threads and handed on in order: the order, the bound on results held,
// cancelling, failures, and a slow item that must not hold the others up.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "ordered_tasks.h"

using namespace velmora::tasks;

namespace {

// A result that counts how many of its kind are alive, so that a test sees what a run holds.
class Counted {
public:
    // Raises the count of live results and, if this is a new peak, records it. Several threads may
    // do so at once: a failed exchange reloads `seen`, so the loop ends when this value is stored
    // or when another thread has stored one at least as high.
    explicit Counted(std::size_t index, std::atomic<int>& alive, std::atomic<int>& most)
        : index_(index)
        , alive_(&alive)
        , most_(&most) {
        const int now = ++*alive_;
        int seen = most_->load();
        while (now > seen && !most_->compare_exchange_weak(seen, now)) {
        }
    }
    // A move hands the count over: the source's pointer becomes null, so its destructor subtracts
    // nothing and each constructed result is counted down once, however often it is moved.
    Counted(Counted&& other) noexcept
        : index_(other.index_)
        , alive_(std::exchange(other.alive_, nullptr))
        , most_(other.most_) {}
    // Without copies or assignment, a run can pass results along only by moving them, which keeps
    // the count exact.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    Counted& operator=(Counted&&) = delete;
    ~Counted() {
        if (alive_) {
            --*alive_;
        }
    }
    std::size_t index() const { return index_; }

private:
    std::size_t index_;
    std::atomic<int>* alive_;
    std::atomic<int>* most_;
};

// Items that finish out of order: item i takes a few milliseconds that vary with i.
void uneven_pause(std::size_t i) {
    // Items 0 to 4 pause for 0, 1600, 1200, 800 and 400 microseconds, and the pattern repeats, so
    // on several threads later items tend to finish before earlier ones.
    std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 5 * 400));
}

TEST(OrderedTasks, HandsResultsOnInOrderHoldingOnlyAFewPerThread) {
    for (const int jobs : {1, 2, 8}) {
        SCOPED_TRACE(jobs);
        constexpr std::size_t kCount = 200;
        std::atomic<int> alive{0};
        std::atomic<int> most{0};
        // A counter for each item shows one that was skipped or worked twice.
        std::vector<std::atomic<int>> worked(kCount);
        // Neither `order` nor `on_caller` is guarded by a lock; that relies on delivery taking
        // place on the calling thread, which the test checks as well.
        std::vector<std::size_t> order;
        const std::thread::id caller = std::this_thread::get_id();
        bool on_caller = true;
        const std::size_t delivered = run_in_order<Counted>(
            kCount,
            [&](std::size_t i) {
                ++worked[i];
                uneven_pause(i);
                return Counted(i, alive, most);
            },
            [&](std::size_t i, Counted& result) {
                EXPECT_EQ(result.index(), i);
                order.push_back(i);
                on_caller = on_caller && std::this_thread::get_id() == caller;
            },
            RunOptions{jobs, nullptr});
        EXPECT_EQ(delivered, kCount);
        ASSERT_EQ(order.size(), kCount);
        for (std::size_t i = 0; i < kCount; ++i) {
            EXPECT_EQ(order[i], i);
            EXPECT_EQ(worked[i].load(), 1) << "item " << i;
        }
        EXPECT_TRUE(on_caller) << "results are handed on on the calling thread";
        // The run has returned, so every result it made must be destroyed by now, delivered ones
        // included.
        EXPECT_EQ(alive.load(), 0);
        // The peak counts results waiting as well as the one being delivered, and must stay within
        // the slots for this number of jobs.
        EXPECT_LE(most.load(), static_cast<int>(detail::slot_count(jobs)));
    }
}

TEST(OrderedTasks, CancelStopsBetweenItemsAndDropsWhatWasNotHandedOn) {
    for (const int jobs : {1, 2, 8}) {
        SCOPED_TRACE(jobs);
        constexpr std::size_t kCount = 500;
        CancelToken cancel;
        std::atomic<int> alive{0};
        std::atomic<int> most{0};
        std::atomic<int> begun{0};
        std::size_t handed = 0;
        const std::size_t delivered = run_in_order<Counted>(
            kCount,
            [&](std::size_t i) {
                ++begun;
                uneven_pause(i);
                return Counted(i, alive, most);
            },
            [&](std::size_t, Counted&) {
                // The token is set from inside the tenth delivery. Later items may already be done
                // by then, yet none of them may be delivered, so the totals are exactly 10.
                if (++handed == 10) {
                    cancel.cancel();
                }
            },
            RunOptions{jobs, &cancel});
        EXPECT_EQ(delivered, 10u);
        EXPECT_EQ(handed, 10u);
        EXPECT_EQ(alive.load(), 0) << "results done but not handed on are gone";
        EXPECT_LE(begun.load(), 10 + static_cast<int>(detail::slot_count(jobs)))
            << "nothing is begun beyond the results that may wait";
    }
    // A token set before the run starts means that no item is worked at all, not even the first.
    CancelToken before;
    before.cancel();
    int worked = 0;
    EXPECT_EQ(run_in_order<int>(
                  5, [&](std::size_t) { return ++worked; }, [](std::size_t, int&) {},
                  RunOptions{2, &before}),
              0u);
    EXPECT_EQ(worked, 0);
}

// An item that takes long (a hostile document) keeps one thread busy; the others go on with
// the items after it as far as the results that may wait allow.
TEST(OrderedTasks, ASlowItemDoesNotHoldTheOthersUp) {
    constexpr int kJobs = 2;
    // Item 0 takes one of the slots for as long as it runs, so the others can finish at most the
    // remaining ones before it.
    const std::size_t others = detail::slot_count(kJobs) - 1;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t done = 0;
    bool others_finished_first = false;
    std::vector<std::size_t> order;
    run_in_order<std::size_t>(
        others + 1 + 20,
        [&](std::size_t i) {
            std::unique_lock<std::mutex> lock(mutex);
            if (i == 0) {
                // Waiting releases the mutex, so the other items can count themselves done
                // meanwhile. The limit of 20 seconds turns a run that holds them up into a failed
                // expectation instead of a hang.
                others_finished_first = changed.wait_for(lock, std::chrono::seconds(20),
                                                         [&] { return done >= others; });
            } else {
                ++done;
                changed.notify_all();
            }
            return i;
        },
        [&](std::size_t, std::size_t& i) { order.push_back(i); }, RunOptions{kJobs, nullptr});
    EXPECT_TRUE(others_finished_first);
    ASSERT_EQ(order.size(), others + 21);
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST(OrderedTasks, AFailureStopsTheRunAndReachesTheCaller) {
    // Both a single job and several must pass on the exception with its type, whether it comes
    // from working an item or from delivering one.
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        std::size_t handed = 0;
        EXPECT_THROW(run_in_order<int>(
                         1000,
                         [](std::size_t i) -> int {
                             if (i == 30) {
                                 throw std::runtime_error("item 30");
                             }
                             return static_cast<int>(i);
                         },
                         [&](std::size_t, int&) { ++handed; }, RunOptions{jobs, nullptr}),
                     std::runtime_error);
        // Items 0 to 29 are the only ones before the failure, so 30 is the most that can be
        // delivered; fewer is allowed.
        EXPECT_LE(handed, 30u) << "nothing after the failure is handed on";
        EXPECT_THROW(run_in_order<int>(
                         100, [](std::size_t i) { return static_cast<int>(i); },
                         [](std::size_t i, int&) {
                             if (i == 5) {
                                 throw std::logic_error("deliver 5");
                             }
                         },
                         RunOptions{jobs, nullptr}),
                     std::logic_error);
    }
}

TEST(OrderedTasks, DefaultJobsAreTheProcessors) {
    EXPECT_GE(default_jobs(), 1);
    // Options left at their defaults take the processor count, while an explicit number is kept as
    // it is.
    EXPECT_EQ(jobs_of(RunOptions{}), default_jobs());
    EXPECT_EQ(jobs_of(RunOptions{3, nullptr}), 3);
    EXPECT_EQ(detail::slot_count(1), 1u);
}

} // namespace
