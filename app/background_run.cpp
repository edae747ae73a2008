/*
 * Runs one work at a time and brings its progress and end back to the object's thread through
 * queued calls. start launches run_work, which turns an escaped exception into an Error; complete
 * then joins the thread and calls the finish. The mutex guards what Shared holds, while running_,
 * held_ and generation_ have no lock and belong to the object's thread. A finish can be held back,
 * then released or run early, and the generation number keeps late completions from ending a newer
 * run.
 */
#include "background_run.h"

#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include <QMetaObject>

namespace velmora {
namespace {

// What the user is told of an exception that ended a run.
Error failure_of(std::exception_ptr escaped) {
    // bad_alloc derives from std::exception, so its handler must come first or its own text would
    // never be used.
    try {
        std::rethrow_exception(std::move(escaped));
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::OutOfMemory, QStringLiteral("内存不足，无法完成")};
    } catch (const std::exception& e) {
        const QString what = QString::fromLocal8Bit(e.what());
        return Error{ErrorKind::Failed, what.isEmpty() ? QStringLiteral("未知错误") : what};
    } catch (...) {
        return Error{ErrorKind::Failed, QStringLiteral("未知错误")};
    }
}

} // namespace

void RunContext::report(int done, int total, const QString& doing) const {
    run_.report(done, total, doing);
}

// What the worker and the window's thread both see: the latest progress, posted once however
// often it changes before the window gets round to it.
struct BackgroundRun::Shared {
    std::mutex mutex;
    int done = 0;
    int total = 0;
    QString doing;
    bool posted = false;
    // Set by the worker as its work returns, with what escaped it.
    bool ended = false;
    std::optional<Error> failure;
};

BackgroundRun::BackgroundRun(RunPolicy policy, QObject* parent)
    : QObject(parent)
    , policy_(std::move(policy))
    , shared_(std::make_shared<Shared>()) {}

BackgroundRun::~BackgroundRun() {
    abandon();
}

bool BackgroundRun::start(Work work, Finish finish) {
    if (running_) {
        return false;
    }
    running_ = true;
    finish_ = std::move(finish);
    cancel_ = std::make_shared<tasks::CancelToken>();
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->done = 0;
        shared_->total = 0;
        shared_->doing.clear();
        shared_->posted = false;
        shared_->ended = false;
        shared_->failure.reset();
    }
    end_pending_ = false;
    // A completion still queued from an earlier run carries the old number. If finish_if_ended
    // ends run 1 and the next start makes this 2, the late call with 1 is dropped by complete.
    const unsigned generation = ++generation_;
    if (policy_.synchronous) {
        complete(generation, run_work(work, *cancel_));
        return true;
    }
    // Assigning over a joinable std::thread terminates the program. complete and abandon both join
    // before they clear running_, so worker_ is empty here.
    worker_ = std::thread([this, work = std::move(work), cancel = cancel_, generation] {
        std::optional<Error> failure = run_work(work, *cancel);
        {
            // Recorded before the completion is queued, so that finish_if_ended can see the end
            // while that call still waits in the event loop.
            const std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->ended = true;
            shared_->failure = failure;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, failure = std::move(failure)] { complete(generation, failure); },
            Qt::QueuedConnection);
    });
    return true;
}

std::optional<Error> BackgroundRun::run_work(const Work& work, const tasks::CancelToken& cancel) {
    // The work keeps its own errors as values; whatever escapes it still ends the run, and the
    // window says what it was: a run never ends in silence, nor without its finish.
    try {
        if (policy_.steps) {
            policy_.steps->step(0);
        }
        work(RunContext(*this, cancel));
    } catch (...) {
        return failure_of(std::current_exception());
    }
    return std::nullopt;
}

void BackgroundRun::cancel() {
    if (running_ && cancel_) {
        cancel_->cancel();
    }
}

void BackgroundRun::abandon() {
    cancel();
    // The cancel is only a request: this blocks until the work returns.
    if (worker_.joinable()) {
        worker_.join();
    }
    // The queued completion, if any, finds nothing to do.
    ++generation_;
    running_ = false;
    finish_ = nullptr;
    held_ = false;
    end_pending_ = false;
}

void BackgroundRun::hold_finish() {
    held_ = true;
}

void BackgroundRun::release_finish() {
    held_ = false;
    if (end_pending_) {
        end_pending_ = false;
        // running_ stayed true while the end was kept, so start refused new runs and generation_
        // still names the run that ended.
        complete(generation_, std::move(pending_failure_));
    }
}

bool BackgroundRun::work_ended() const {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    return running_ && shared_->ended;
}

bool BackgroundRun::finish_if_ended() {
    if (!work_ended()) {
        // The hold is lifted here too, so a run still working gets its finish later through the
        // queued completion.
        held_ = false;
        return false;
    }
    std::optional<Error> failure;
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        failure = shared_->failure;
    }
    held_ = false;
    end_pending_ = false;
    // The queued completion comes later and finds the run over.
    complete(generation_, std::move(failure));
    return true;
}

void BackgroundRun::report(int done, int total, const QString& doing) {
    bool post = false;
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        if (done >= 0 && total >= 0) {
            shared_->done = done;
            shared_->total = total;
        }
        if (!doing.isEmpty()) {
            shared_->doing = doing;
        }
        // Only the first report since the last delivery posts a call: reports of 3, 4 and 5 before
        // the window's turn queue one, which delivers 5.
        post = !shared_->posted;
        shared_->posted = true;
    }
    if (post) {
        QMetaObject::invokeMethod(this, &BackgroundRun::deliver_progress, Qt::QueuedConnection);
    }
    // Outside the lock, because a step may block and deliver_progress needs the mutex. A negative
    // done is passed on as given.
    if (policy_.steps) {
        policy_.steps->step(done);
    }
}

void BackgroundRun::deliver_progress() {
    int done = 0;
    int total = 0;
    QString doing;
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        done = shared_->done;
        total = shared_->total;
        doing = shared_->doing;
        // Cleared under the lock that copies the values, so a report arriving just after posts a
        // new call and is not lost.
        shared_->posted = false;
    }
    if (running_) {
        emit progress(done, total, doing);
    }
}

void BackgroundRun::complete(unsigned generation, std::optional<Error> failure) {
    if (!running_ || generation != generation_) {
        return;
    }
    if (held_) {
        end_pending_ = true;
        pending_failure_ = std::move(failure);
        return;
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    RunEnd end;
    // Read before the finish runs, since a start made from it would replace the token.
    end.cancelled = cancel_requested();
    end.failure = std::move(failure);
    running_ = false;
    // The finish may start the next run, so running_ and finish_ are cleared before the call;
    // clearing finish_ afterwards would wipe the new run's.
    const Finish finish = std::move(finish_);
    finish_ = nullptr;
    if (finish) {
        finish(end);
    }
    emit finished();
}

} // namespace velmora
