#pragma once
// One long piece of work at a time on a worker thread of its own, so that the window goes on
// painting and answering while documents load, rules run or a workbook is written. The work
// reports how far it has come from its thread; the window hears of it, and of the end, on its
// own thread through queued calls. Nothing the work touches may be shared with the window
// while it runs: the work gets copies, and its finish hands the outcome over.

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <QObject>
#include <QString>

#include "ordered_tasks.h"
#include "result.h"

namespace velmora {

class BackgroundRun;

// What a work sees of its run, on the run's thread.
class RunContext {
public:
    const tasks::CancelToken& cancel() const { return cancel_; }
    // How many of how many are done (negative numbers keep the last ones), and what the work
    // is doing (the empty text keeps what was said). Reports close together are merged: the
    // window sees the latest.
    void report(int done, int total, const QString& doing = QString()) const;

private:
    friend class BackgroundRun;
    RunContext(BackgroundRun& run, const tasks::CancelToken& cancel)
        : run_(run)
        , cancel_(cancel) {}
    BackgroundRun& run_;
    const tasks::CancelToken& cancel_;
};

// How a run ended.
struct RunEnd {
    // A cancel was asked for during the run.
    bool cancelled = false;
    // What escaped the work (memory running out, a fault), its text in words a person reads;
    // the work did not end as it meant to.
    std::optional<Error> failure;
};

// Sees a run's steps on the run's thread: as its work begins (0) and after each report has been
// sent on. A test holds a run there, or makes it slow as a large batch would be; whatever it
// throws ends the run as the work's own exception would.
class RunSteps {
public:
    virtual ~RunSteps() = default;
    virtual void step(int done) = 0;
};

// How runs run: on a worker thread (the program), or each work on the calling thread and its
// finish right after, before start returns (tests of what the window makes of an outcome, which
// need no thread); with something that sees their steps, or not.
struct RunPolicy {
    bool synchronous = false;
    std::shared_ptr<RunSteps> steps;
};

class BackgroundRun : public QObject {
    Q_OBJECT

public:
    explicit BackgroundRun(RunPolicy policy = {}, QObject* parent = nullptr);
    // Cancels a run still going on and waits for its thread; its finish is not called.
    ~BackgroundRun() override;
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    using Work = std::function<void(const RunContext& run)>;
    using Finish = std::function<void(const RunEnd& end)>;

    // Runs `work` on the worker thread, then `finish` on this object's thread. Refused (false)
    // while a run is going on: a second start never waits for the first.
    bool start(Work work, Finish finish);
    bool busy() const { return running_; }

    // Asks the run to stop at its next check; its finish still comes, told it was cancelled.
    void cancel();
    bool cancel_requested() const { return cancel_ && cancel_->cancelled(); }

    // cancel and wait, with the finish left out: the window is going away.
    void abandon();

    // While a question stands about the run (closing the window), its finish waits: an end that
    // comes meanwhile is kept, not said in a box beneath the question.
    void hold_finish();
    // The held finish, if the run has ended, runs now; later ends run theirs as they come.
    void release_finish();
    // Whether the work has returned (its finish may still be to come).
    bool work_ended() const;
    // If the work has returned: its finish runs now, held or not, and true comes back.
    bool finish_if_ended();

signals:
    void progress(int done, int total, const QString& doing);
    // After the finish of a run has been called.
    void finished();

private:
    friend class RunContext;
    void report(int done, int total, const QString& doing);
    // The work, and the steps around it, with whatever escapes them caught.
    std::optional<Error> run_work(const Work& work, const tasks::CancelToken& cancel);
    void deliver_progress();
    void complete(unsigned generation, std::optional<Error> failure);

    struct Shared;
    const RunPolicy policy_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<tasks::CancelToken> cancel_;
    std::thread worker_;
    Finish finish_;
    bool running_ = false;
    bool held_ = false;
    bool end_pending_ = false; // the run ended while held
    std::optional<Error> pending_failure_;
    unsigned generation_ = 0;
};

} // namespace velmora
