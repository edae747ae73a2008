#pragma once
// The row under the panels: while a run goes on, its progress bar and "取消"; always the status
// line, which says what the last action came to in the colour of its tone.

#include <QString>
#include <QWidget>

#include "ui_style.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora {

class StatusRow : public QWidget {
    Q_OBJECT

public:
    explicit StatusRow(QWidget* parent = nullptr);

    QString text() const;

    // The bar counts what is done out of all, or moves without numbers (`busy`); "取消" shows;
    // the line says `status` until end_run puts back what it said before.
    void begin_run(const QString& status, bool busy);
    // How many of how many are done (a counting bar only), and what the run is doing now (the
    // empty text keeps the line as it is).
    void show_progress(int done, int total, const QString& doing);
    // "取消" was pressed: it cannot be pressed again, and the line says the run is stopping.
    void show_cancelling();
    void end_run();

public slots:
    void show_status(const QString& text, velmora::Tone tone);
    // After a change of documents or rules: `note` (in `tone`) and, when the results are out of
    // date, that they are. Without either the line keeps what it said.
    void show_inputs_status(const QString& note, bool results_stale, Tone tone = Tone::Success);

signals:
    void cancel_clicked();

private:
    QProgressBar* progress_bar_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QLabel* status_label_ = nullptr;
    Tone tone_ = Tone::Success;
    QString text_before_run_;
    Tone tone_before_run_ = Tone::Success;
};

} // namespace velmora
