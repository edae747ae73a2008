#pragma once
// The window's long work, one run at a time. While a run goes on the window shows its progress
// and "取消" and locks what could change the run's input; it hears of each stage through the
// signals below.

#include <QObject>
#include <QString>

#include "background_run.h"
#include "ui_style.h"

namespace velmora {

class RunControl : public QObject {
    Q_OBJECT

public:
    explicit RunControl(RunPolicy policy, QObject* parent = nullptr);
    // Cancels a run still going on and waits for its thread; its finish is not called.
    ~RunControl() override;

    // The progress bar counts what is done out of all, or moves without numbers.
    enum class Bar { Counting, Busy };

    // Runs `work` off the window's thread with `status` in the status line; once it ended, the
    // window is unlocked and `finish` runs on the window's thread. While another run goes on
    // nothing starts: the status line says why, and false comes back.
    bool start(const QString& status, Bar bar, BackgroundRun::Work work,
               BackgroundRun::Finish finish);
    // Whether a new run may not start now (one is going on); the status line then says why.
    bool refuse_while_running();
    bool busy() const { return run_.busy(); }

    // Asks the run going on to stop; it ends at its next check between documents or steps.
    void cancel();
    // The window is going away: the run is cancelled and its thread waited for; nothing of the
    // run comes afterwards.
    void abandon();
    // A question about the run stands: see BackgroundRun::hold_finish and the two after it.
    void hold_finish() { run_.hold_finish(); }
    void release_finish() { run_.release_finish(); }
    bool work_ended() const { return run_.work_ended(); }
    bool finish_if_ended() { return run_.finish_if_ended(); }
    // Until the run going on, if any, has ended and its finish has run (events are handled
    // meanwhile): for tests and measurements.
    void wait();

signals:
    // A run starts: the window locks its inputs and shows `status` with the bar.
    void started(const QString& status, velmora::RunControl::Bar bar);
    // How far the run has come; `doing` is empty once a cancel was asked for.
    void progress(int done, int total, const QString& doing);
    // "取消" was asked for: the run stops at its next check.
    void cancelling();
    // The run ended, before its finish: the window puts back what the run changed.
    void ended();
    // After the finish of a run has been called.
    void finished();
    void says(const QString& text, velmora::Tone tone);

private:
    BackgroundRun run_;
};

} // namespace velmora
