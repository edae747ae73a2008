#include "status_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

namespace velmora {

StatusRow::StatusRow(QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 10, 3);
    progress_bar_ = new QProgressBar;
    progress_bar_->setObjectName(QStringLiteral("progress_bar"));
    progress_bar_->setVisible(false);
    progress_bar_->setMaximumWidth(360);
    cancel_button_ = new QPushButton(QStringLiteral("取消"));
    // Its colours, hover and pressed looks are the window style sheet's (by this name).
    cancel_button_->setObjectName(QStringLiteral("cancel_button"));
    cancel_button_->setVisible(false);
    connect(cancel_button_, &QPushButton::clicked, this, &StatusRow::cancel_clicked);
    status_label_ = new QLabel;
    status_label_->setObjectName(QStringLiteral("status_label"));
    show_status(QStringLiteral("就绪"), Tone::Success);
    row->addWidget(progress_bar_);
    row->addWidget(cancel_button_);
    row->addSpacing(8);
    row->addWidget(status_label_);
    row->addStretch();
    // As high as the row is with "取消" in it, styled as the window styles it (the row is built
    // inside the window): the panels above never move when a run starts.
    status_label_->setMinimumHeight(cancel_button_->sizeHint().height());
}

QString StatusRow::text() const {
    return status_label_->text();
}

void StatusRow::show_status(const QString& text, Tone tone) {
    status_label_->setText(text);
    tone_ = tone;
    status_label_->setStyleSheet(QStringLiteral("color: %1;").arg(colour_of(tone)));
}

void StatusRow::show_inputs_status(const QString& note, bool results_stale, Tone tone) {
    QStringList parts;
    if (!note.isEmpty()) {
        parts << note;
    }
    if (results_stale) {
        parts << QStringLiteral("结果已过期，请重新提取");
    }
    if (!parts.isEmpty()) {
        show_status(parts.join(QStringLiteral("；")), results_stale ? Tone::Warning : tone);
    }
}

void StatusRow::begin_run(const QString& status, bool busy) {
    text_before_run_ = status_label_->text();
    tone_before_run_ = tone_;
    // A busy bar moves without numbers; a counting one shows documents done out of all.
    progress_bar_->setRange(0, busy ? 0 : 1);
    progress_bar_->setValue(0);
    progress_bar_->setFormat(QStringLiteral("%v/%m"));
    progress_bar_->setTextVisible(!busy);
    progress_bar_->setVisible(true);
    cancel_button_->setEnabled(true);
    cancel_button_->setVisible(true);
    show_status(status, Tone::Working);
}

void StatusRow::show_progress(int done, int total, const QString& doing) {
    if (progress_bar_->maximum() != 0 && total > 0) {
        progress_bar_->setRange(0, total);
        progress_bar_->setValue(done);
    }
    if (doing.isEmpty()) {
        return;
    }
    status_label_->setText(doing);
    // A longer text needs its room in the layout before its paint, which may come first.
    if (status_label_->sizeHint().width() > status_label_->width()) {
        layout()->activate();
    }
}

void StatusRow::show_cancelling() {
    cancel_button_->setEnabled(false);
    show_status(QStringLiteral("正在取消…"), Tone::Warning);
}

void StatusRow::end_run() {
    progress_bar_->setVisible(false);
    cancel_button_->setVisible(false);
    show_status(text_before_run_, tone_before_run_);
}

} // namespace velmora
