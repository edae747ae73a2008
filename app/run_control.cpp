#include "run_control.h"

#include <utility>

#include <QEventLoop>

namespace velmora {

RunControl::RunControl(RunPolicy policy, QObject* parent)
    : QObject(parent)
    , run_(std::move(policy)) {
    connect(&run_, &BackgroundRun::progress, this,
            [this](int done, int total, const QString& doing) {
                // Once "取消" was pressed the status line goes on saying so.
                emit progress(done, total, run_.cancel_requested() ? QString() : doing);
            });
    connect(&run_, &BackgroundRun::finished, this, &RunControl::finished);
}

RunControl::~RunControl() {
    run_.abandon();
}

bool RunControl::refuse_while_running() {
    if (!run_.busy()) {
        return false;
    }
    // The bar and "取消" are in view: the status line only has to say why nothing happened.
    emit says(QStringLiteral("正在处理，请等待完成或点击“取消”"), Tone::Warning);
    return true;
}

bool RunControl::start(const QString& status, Bar bar, BackgroundRun::Work work,
                       BackgroundRun::Finish finish) {
    if (refuse_while_running()) {
        return false;
    }
    emit started(status, bar);
    return run_.start(std::move(work), [this, finish = std::move(finish)](const RunEnd& end) {
        emit ended();
        finish(end);
    });
}

void RunControl::cancel() {
    if (!run_.busy()) {
        return;
    }
    run_.cancel();
    emit cancelling();
}

void RunControl::abandon() {
    run_.abandon();
}

void RunControl::wait() {
    if (!run_.busy()) {
        return;
    }
    QEventLoop loop;
    connect(&run_, &BackgroundRun::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace velmora
