#pragma once
// Everything modal that the window asks of the desktop, behind one small interface, so that
// tests can drive the real window with chosen answers instead of blocking dialogs.

#include <memory>

#include <QString>
#include <QStringList>

class QUrl;
class QWidget;

namespace velmora {

class Prompts {
public:
    virtual ~Prompts() = default;

    // The file dialogs give the empty text (or list) when the user cancels. The save dialog
    // adds `default_suffix` (without its dot) to a name typed without one; it never asks
    // whether to replace a file: the caller knows the name it will write and asks about that.
    virtual QStringList open_file_names(const QString& caption, const QString& dir,
                                        const QString& filter) = 0;
    virtual QString open_file_name(const QString& caption, const QString& dir,
                                   const QString& filter) = 0;
    virtual QString existing_directory(const QString& caption, const QString& dir) = 0;
    virtual QString save_file_name(const QString& caption, const QString& dir,
                                   const QString& filter, const QString& default_suffix) = 0;

    // Message boxes with the standard OK button; they return when the user has closed them.
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void information(const QString& title, const QString& text) = 0;
    // A warning with a list beneath its text (one item a line) that stands open from the start
    // and can be selected and copied.
    virtual void warning_with_details(const QString& title, const QString& text,
                                      const QString& details) = 0;
    // An information box with a button for each of `buttons`, the last of them the default and
    // the one that Escape or closing the box chooses; gives the index chosen.
    virtual int information_with_choices(const QString& title, const QString& text,
                                         const QStringList& buttons) = 0;
    // A question with two buttons; true when the user chose `accept_text`. The other button is
    // the default and the one that Escape or closing the box chooses.
    virtual bool question(const QString& title, const QString& text, const QString& accept_text,
                          const QString& reject_text) = 0;

    // Hands a web address or a local file to the desktop; returns at once.
    virtual bool open_url(const QUrl& url) = 0;
};

// The real dialogs and message boxes, with `parent` (the main window) as their parent.
std::unique_ptr<Prompts> make_dialog_prompts(QWidget* parent);

} // namespace velmora
