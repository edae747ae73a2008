#pragma once
// One long piece of work at a time on a worker thread of its own, so that the window goes on
// painting and answering while documents load, rules run or a workbook is written. The work
// reports how far it has come from its thread; the window hears of it, and of the end, on its
// own thread through queued calls. Nothing the work touches may be shared with the window
// while it runs: the work gets copies, and its finish hands the outcome over.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <QObject>
#include <QString>

#include "ordered_tasks.h"

namespace velmora {

class BackgroundRun : public QObject {
    Q_OBJECT

public:
    explicit BackgroundRun(QObject* parent = nullptr);
    // Cancels a run still going on and waits for its thread; its finish is not called.
    ~BackgroundRun() override;
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    using Work = std::function<void(const tasks::CancelToken& cancel)>;
    using Finish = std::function<void(bool cancelled)>;

    // Runs `work` on the worker thread, then `finish` on this object's thread, with whether a
    // cancel was asked for during the run. Refused (false) while a run is going on: a second
    // start never waits for the first.
    bool start(Work work, Finish finish);
    bool busy() const { return running_; }
    // Each work on the calling thread and its finish right after, before start returns: for
    // tests of what the window makes of an outcome, which need no thread.
    void set_synchronous(bool synchronous) { synchronous_ = synchronous; }

    // Asks the run to stop at its next check; its finish still comes, told it was cancelled.
    void cancel();
    bool cancel_requested() const { return cancel_ && cancel_->cancelled(); }

    // cancel and wait, with the finish left out: the window is going away.
    void abandon();

    // From the worker: how many of how many are done (negative numbers keep the last ones), and
    // what it is working on (empty keeps what was said). Calls close together are merged: the
    // window sees the latest.
    void report(int done, int total, const QString& doing = QString());

    // Called on the worker's thread as the work begins (with 0) and after each report has been
    // sent on: tests make a run slow with it, as a large batch would be, or hold it at a chosen
    // point. Set it between runs only.
    void set_step_hook(std::function<void(int done)> hook) { step_hook_ = std::move(hook); }

signals:
    void progress(int done, int total, const QString& doing);
    // After the finish of a run has been called.
    void finished();

private:
    void deliver_progress();
    void complete(unsigned generation);

    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<tasks::CancelToken> cancel_;
    std::thread worker_;
    Finish finish_;
    std::function<void(int done)> step_hook_;
    bool running_ = false;
    bool synchronous_ = false;
    unsigned generation_ = 0;
};

} // namespace velmora
