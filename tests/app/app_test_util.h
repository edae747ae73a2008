#pragma once
// A window driven with chosen dialog answers, and a way to look into a modal dialog while it runs.

#include <functional>
#include <memory>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "fake_prompts.h"
#include "rule_types_ui.h"
#include "ui_main.h"

namespace velmora::testing {

struct Harness {
    // `background`: the long work runs on the window's worker thread, as in the program, and the
    // test waits for it (wait_for_run); otherwise each handler returns with its outcome in.
    explicit Harness(bool background = false)
        : log(std::make_shared<PromptLog>())
        , window(std::make_unique<MainWindow>(std::make_unique<FakePrompts>(log))) {
        window->run->set_synchronous(!background);
    }

    // Would the widget show if the window were shown?
    bool shown(const QWidget* w) const { return w->isVisibleTo(window.get()); }

    std::shared_ptr<PromptLog> log;
    std::unique_ptr<MainWindow> window;
};

// The editor's combos set as a person picks an entry, the entry found through the table the
// editor reads it with.
inline void choose_rule_type(MainWindow& w, RuleType type) {
    w.rule_type_combo->setCurrentIndex(rule_type_position(type).value_or(-1));
}
inline void choose_picture_mode(MainWindow& w, PictureMode mode) {
    w.image_mode->setCurrentIndex(picture_mode_position(mode));
}

inline QStringList document_paths(const MainWindow& w) {
    QStringList out;
    for (const Document& d : w.documents.documents()) {
        out << d.path();
    }
    return out;
}

// Row i of the file list shows the file name of document i (with its folder where the name
// stands more than once), nothing else is listed, and the count under the list says so.
inline bool file_list_paired(const MainWindow& w) {
    if (static_cast<std::size_t>(w.file_list->count()) != w.documents.size()) {
        return false;
    }
    for (int i = 0; i < w.file_list->count(); ++i) {
        const QString row = w.file_list->item(i)->text();
        const QString name = file_name_of(w.documents.at(i).path());
        if (row != name && !row.startsWith(name + QStringLiteral("（"))) {
            return false;
        }
    }
    return w.file_count_label->text() == QStringLiteral("共 %1 个文件").arg(w.file_list->count());
}

// The colour a button is painted in, a few pixels in from its left edge half-way down: clear of
// its text and of its rounded corners. What the user sees, whichever style sheet set it.
inline QColor button_face(QPushButton* button) {
    const QImage image = button->grab().toImage();
    return image.pixelColor(4, image.height() / 2);
}

// Calls `inspect` with the modal dialog as soon as one runs, then closes it unless `inspect`
// already did. Assert on what `inspect` recorded after the modal call has returned.
inline void on_next_modal(std::function<void(QDialog*)> inspect, int tries = 200) {
    QTimer::singleShot(5, [inspect = std::move(inspect), tries]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0) {
                on_next_modal(std::move(inspect), tries - 1);
            }
            return;
        }
        inspect(dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

} // namespace velmora::testing
