#pragma once
// Chosen answers for the window's dialogs, and a record of every message it showed.

#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "prompts.h"

namespace velmora::testing {

struct Message {
    QString title;
    QString text;
    QString details; // the list beneath a warning, when it has one
};

struct Question {
    QString title;
    QString text;
    QString accept_text;
    QString reject_text;
};

struct PromptLog {
    // Answers, taken from the front; an empty queue answers as a cancelled dialog.
    QList<QStringList> file_lists;
    QStringList directories;
    QStringList files;
    // Answers to questions, taken from the front: true chooses the accepting button. An empty
    // queue answers as a box closed with Escape.
    QList<bool> answers;
    // Buttons chosen in information boxes with choices, from the front; an empty queue
    // chooses the last button (the box closed).
    QList<int> choices;
    // Called as each question stands, before it is answered: what happens meanwhile.
    std::function<void()> on_question;
    // What the desktop answers when asked to open a file or an address.
    bool open_url_answer = true;

    // What the window asked for: "caption|dir|filter" per dialog, "caption|dir|filter|suffix"
    // for a save dialog.
    QStringList dialogs;
    QList<Message> warnings;
    QList<Message> informations;
    QList<Question> questions;
    QList<QUrl> urls;
    // Every message box and desktop request in the order asked: "warning:TITLE",
    // "information:TITLE", "question:TITLE", "url".
    QStringList sequence;
};

class FakePrompts final : public Prompts {
public:
    explicit FakePrompts(std::shared_ptr<PromptLog> log)
        : log_(std::move(log)) {}

    QStringList open_file_names(const QString& caption, const QString& dir,
                                const QString& filter) override {
        note(caption, dir, filter);
        return log_->file_lists.isEmpty() ? QStringList() : log_->file_lists.takeFirst();
    }
    QString open_file_name(const QString& caption, const QString& dir,
                           const QString& filter) override {
        note(caption, dir, filter);
        return log_->files.isEmpty() ? QString() : log_->files.takeFirst();
    }
    QString existing_directory(const QString& caption, const QString& dir) override {
        note(caption, dir, QString());
        return log_->directories.isEmpty() ? QString() : log_->directories.takeFirst();
    }
    QString save_file_name(const QString& caption, const QString& dir, const QString& filter,
                           const QString& default_suffix) override {
        note(caption, dir, filter);
        log_->dialogs.last() += QLatin1Char('|') + default_suffix;
        return log_->files.isEmpty() ? QString() : log_->files.takeFirst();
    }
    void warning(const QString& title, const QString& text) override {
        log_->warnings.append({title, text, {}});
        log_->sequence.append(QStringLiteral("warning:") + title);
    }
    void information(const QString& title, const QString& text) override {
        log_->informations.append({title, text, {}});
        log_->sequence.append(QStringLiteral("information:") + title);
    }
    void warning_with_details(const QString& title, const QString& text,
                              const QString& details) override {
        log_->warnings.append({title, text, details});
        log_->sequence.append(QStringLiteral("warning:") + title);
    }
    int information_with_choices(const QString& title, const QString& text,
                                 const QStringList& buttons) override {
        log_->informations.append({title, text, buttons.join(QLatin1Char('|'))});
        log_->sequence.append(QStringLiteral("information:") + title);
        return log_->choices.isEmpty() ? buttons.size() - 1 : log_->choices.takeFirst();
    }
    bool question(const QString& title, const QString& text, const QString& accept_text,
                  const QString& reject_text) override {
        log_->questions.append({title, text, accept_text, reject_text});
        log_->sequence.append(QStringLiteral("question:") + title);
        if (log_->on_question) {
            log_->on_question();
        }
        return !log_->answers.isEmpty() && log_->answers.takeFirst();
    }
    bool open_url(const QUrl& url) override {
        log_->urls.append(url);
        log_->sequence.append(QStringLiteral("url"));
        return log_->open_url_answer;
    }

private:
    void note(const QString& caption, const QString& dir, const QString& filter) {
        log_->dialogs.append(caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter);
    }
    std::shared_ptr<PromptLog> log_;
};

} // namespace velmora::testing
