#include "background_run.h"

#include <exception>
#include <mutex>
#include <utility>

#include <QMetaObject>

namespace velmora {

// What the worker and the window's thread both see: the latest progress, posted once however
// often it changes before the window gets round to it.
struct BackgroundRun::Shared {
    std::mutex mutex;
    int done = 0;
    int total = 0;
    QString doing;
    bool posted = false;
};

BackgroundRun::BackgroundRun(QObject* parent)
    : QObject(parent)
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
    }
    const unsigned generation = ++generation_;
    if (synchronous_) {
        try {
            work(*cancel_);
        } catch (const std::exception&) {
        }
        complete(generation);
        return true;
    }
    worker_ = std::thread([this, work = std::move(work), cancel = cancel_, generation] {
        // The work keeps its own errors as values; whatever escapes still ends the run, so
        // that the window never waits for a finish that does not come.
        try {
            if (step_hook_) {
                step_hook_(0);
            }
            work(*cancel);
        } catch (const std::exception&) {
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { complete(generation); }, Qt::QueuedConnection);
    });
    return true;
}

void BackgroundRun::cancel() {
    if (running_ && cancel_) {
        cancel_->cancel();
    }
}

void BackgroundRun::abandon() {
    cancel();
    if (worker_.joinable()) {
        worker_.join();
    }
    // The queued completion, if any, finds nothing to do.
    ++generation_;
    running_ = false;
    finish_ = nullptr;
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
        post = !shared_->posted;
        shared_->posted = true;
    }
    if (post) {
        QMetaObject::invokeMethod(this, &BackgroundRun::deliver_progress, Qt::QueuedConnection);
    }
    if (step_hook_) {
        step_hook_(done);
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
        shared_->posted = false;
    }
    if (running_) {
        emit progress(done, total, doing);
    }
}

void BackgroundRun::complete(unsigned generation) {
    if (!running_ || generation != generation_) {
        return;
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    const bool cancelled = cancel_requested();
    running_ = false;
    const Finish finish = std::move(finish_);
    finish_ = nullptr;
    if (finish) {
        finish(cancelled);
    }
    emit finished();
}

} // namespace velmora
