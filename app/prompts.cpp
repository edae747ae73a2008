#include "prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace velmora {
namespace {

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
        if (dialog.exec() != QDialog::Accepted) {
            return QString();
        }
        return dialog.selectedFiles().value(0);
    }
    void warning(const QString& title, const QString& text) override {
        QMessageBox::warning(parent_, title, text);
    }
    void information(const QString& title, const QString& text) override {
        QMessageBox::information(parent_, title, text);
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
