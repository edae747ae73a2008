#include "prompts.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

namespace velmora {
namespace {

// A box is only as wide as its text, and a window manager cuts a title that is wider than the
// box: a short text under a long title loses the title's end. The box is widened to hold its
// title, with room for the title bar's icon and buttons.
void widen_for(QMessageBox& box, int at_least = 0) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        return;
    }
    const int title = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 4 / 3 + 160;
    grid->addItem(
        new QSpacerItem(std::max(title, at_least), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
}

void show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    widen_for(box);
    box.exec();
}

class DialogPrompts final : public Prompts {
public:
    explicit DialogPrompts(QWidget* parent)
        : parent_(parent) {}

    QStringList open_file_names(const QString& caption, const QString& dir,
                                const QString& filter) override {
        return QFileDialog::getOpenFileNames(parent_, caption, dir, filter);
    }
    QString open_file_name(const QString& caption, const QString& dir,
                           const QString& filter) override {
        return QFileDialog::getOpenFileName(parent_, caption, dir, filter);
    }
    QString existing_directory(const QString& caption, const QString& dir) override {
        return QFileDialog::getExistingDirectory(parent_, caption, dir);
    }
    QString save_file_name(const QString& caption, const QString& dir, const QString& filter,
                           const QString& default_suffix) override {
        // getSaveFileName has no default suffix; the dialog object stays native where the
        // platform has one.
        QFileDialog dialog(parent_, caption, dir, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(default_suffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted) {
            return QString();
        }
        return dialog.selectedFiles().value(0);
    }
    void warning(const QString& title, const QString& text) override {
        show_box(parent_, QMessageBox::Warning, title, text);
    }
    void information(const QString& title, const QString& text) override {
        show_box(parent_, QMessageBox::Information, title, text);
    }
    void warning_with_details(const QString& title, const QString& text,
                              const QString& details) override {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent_);
        box.setDetailedText(details);
        // Full paths with their reasons: wide enough that most fit on one line.
        widen_for(box, 560);
        // The list is what the user needs: open from the start, not behind a button.
        for (QAbstractButton* button : box.buttons()) {
            if (box.buttonRole(button) == QMessageBox::ActionRole) {
                button->click();
            }
        }
        box.exec();
    }
    int information_with_choices(const QString& title, const QString& text,
                                 const QStringList& buttons) override {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, parent_);
        QList<QPushButton*> added;
        for (int i = 0; i < buttons.size(); ++i) {
            added << box.addButton(buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole
                                                                       : QMessageBox::ActionRole);
        }
        if (!added.isEmpty()) {
            box.setDefaultButton(added.last());
            box.setEscapeButton(added.last());
        }
        widen_for(box);
        box.exec();
        const int chosen = added.indexOf(static_cast<QPushButton*>(box.clickedButton()));
        return chosen >= 0 ? chosen : buttons.size() - 1;
    }
    bool question(const QString& title, const QString& text, const QString& accept_text,
                  const QString& reject_text) override {
        // Every question of the window is about losing something: the warning sign, and the
        // safe answer as the default.
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent_);
        QPushButton* accept = box.addButton(accept_text, QMessageBox::AcceptRole);
        QPushButton* reject = box.addButton(reject_text, QMessageBox::RejectRole);
        box.setDefaultButton(reject);
        box.setEscapeButton(reject);
        widen_for(box);
        box.exec();
        return box.clickedButton() == accept;
    }
    bool open_url(const QUrl& url) override { return QDesktopServices::openUrl(url); }

private:
    // The window owns the prompts, so it outlives them; QPointer only guards odd teardowns.
    QPointer<QWidget> parent_;
};

} // namespace

std::unique_ptr<Prompts> make_dialog_prompts(QWidget* parent) {
    return std::make_unique<DialogPrompts>(parent);
}

} // namespace velmora
