// The window's side of a background run: what is disabled while it goes on, the progress bar,
// "取消", and closing the window in the middle of one.

#include "ui_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "prompts.h"

namespace velmora {

bool MainWindow::refuse_while_running() {
    if (!run->busy()) {
        return false;
    }
    // The bar and "取消" are in view: the status line only has to say why nothing happened.
    set_status(QStringLiteral("正在处理，请等待完成或点击“取消”"), COLOR_WARNING);
    return true;
}

bool MainWindow::run_in_background(const QString& status, bool busy_bar, BackgroundRun::Work work,
                                   BackgroundRun::Finish finish) {
    if (refuse_while_running()) {
        return false;
    }
    status_before_run_ = status_label->text();
    status_style_before_run_ = status_label->styleSheet();
    lock_for_run(true);
    // A busy bar moves without numbers; a counting one shows documents done out of all.
    progress_bar->setRange(0, busy_bar ? 0 : 1);
    progress_bar->setValue(0);
    progress_bar->setFormat(QStringLiteral("%v/%m"));
    progress_bar->setTextVisible(!busy_bar);
    progress_bar->setVisible(true);
    btn_cancel->setEnabled(true);
    btn_cancel->setVisible(true);
    set_status(status, COLOR_PRIMARY);
    return run->start(std::move(work), [this, finish = std::move(finish)](bool cancelled) {
        progress_bar->setVisible(false);
        btn_cancel->setVisible(false);
        status_label->setText(status_before_run_);
        status_label->setStyleSheet(status_style_before_run_);
        lock_for_run(false);
        finish(cancelled);
    });
}

void MainWindow::lock_for_run(bool locked) {
    if (locked) {
        // Disabling the focused control would hand the focus to the next field, which would then
        // stand selected through the run: the focus is put aside and comes back at the end.
        focus_before_run_ = QApplication::focusWidget();
        if (focus_before_run_ && isAncestorOf(focus_before_run_)) {
            focus_before_run_->clearFocus();
        }
        // Everything that changes the documents, the rules, the mode or the export's input, and
        // every other start of a run. Containers take their children along.
        const QList<QWidget*> inputs = {btn_add_file,  btn_add_folder, btn_remove,
                                        btn_clear,     radio_custom,   radio_template,
                                        rule_panel,    btn_preview,    btn_outline,
                                        btn_extract,   export_group};
        locked_.clear();
        for (QWidget* w : inputs) {
            locked_.append({QPointer<QWidget>(w), !w->testAttribute(Qt::WA_ForceDisabled)});
            w->setEnabled(false);
        }
        return;
    }
    for (const auto& [widget, enabled] : locked_) {
        if (widget) {
            widget->setEnabled(enabled);
        }
    }
    locked_.clear();
    update_file_count();
    if (focus_before_run_ && isAncestorOf(focus_before_run_) && focus_before_run_->isEnabled() &&
        isActiveWindow()) {
        focus_before_run_->setFocus(Qt::OtherFocusReason);
    }
    focus_before_run_ = nullptr;
}

void MainWindow::show_run_progress(int done, int total, const QString& doing) {
    if (progress_bar->maximum() != 0 && total > 0) {
        progress_bar->setRange(0, total);
        progress_bar->setValue(done);
    }
    if (!doing.isEmpty() && !run->cancel_requested()) {
        status_label->setText(doing);
        // A longer text needs its room in the layout before its paint, which may come first.
        if (status_label->sizeHint().width() > status_label->width()) {
            if (QLayout* layout = status_label->parentWidget()->layout()) {
                layout->activate();
            }
        }
    }
}

void MainWindow::cancel_run() {
    if (!run->busy()) {
        return;
    }
    run->cancel();
    btn_cancel->setEnabled(false);
    set_status(QStringLiteral("正在取消…"), COLOR_WARNING);
}

void MainWindow::wait_for_run() {
    if (!run->busy()) {
        return;
    }
    QEventLoop loop;
    connect(run, &BackgroundRun::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (run->busy()) {
        if (!prompts->question(QStringLiteral("正在处理"),
                               QStringLiteral("还有工作正在进行。\n取消它并关闭窗口吗？"),
                               QStringLiteral("取消并关闭"), QStringLiteral("继续处理"))) {
            event->ignore();
            return;
        }
        // The run may have ended while the question stood; otherwise it stops at its next
        // check, and its temporary files go with it. Nothing it did is kept.
        set_status(QStringLiteral("正在取消…"), COLOR_WARNING);
        status_label->repaint();
        run->abandon();
    }
    QMainWindow::closeEvent(event);
}

} // namespace velmora
