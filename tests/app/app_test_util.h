#pragma once
// A window driven with chosen dialog answers and a hold on its runs' steps; the panels' own
// widgets found as a person finds them (by their text or name) where a test is about them; and a
// way to look into a modal dialog while it runs.

#include <functional>
#include <memory>
#include <mutex>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include "background_run.h"
#include "export_group.h"
#include "fake_prompts.h"
#include "file_panel.h"
#include "main_window.h"
#include "results_panel.h"
#include "rule_editor.h"
#include "rule_panel.h"
#include "rule_types_ui.h"
#include "run_control.h"
#include "session.h"
#include "status_row.h"
#include "template_row.h"

namespace velmora::testing {

// What the window's runs do at each step on their thread: nothing, until a test says.
class StepGate final : public RunSteps {
public:
    void step(int done) override {
        std::function<void(int)> on_step;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            on_step = on_step_;
        }
        if (on_step) {
            on_step(done);
        }
    }
    void set(std::function<void(int)> on_step) {
        const std::lock_guard<std::mutex> lock(mutex_);
        on_step_ = std::move(on_step);
    }

private:
    std::mutex mutex_;
    std::function<void(int)> on_step_;
};

struct Harness {
    // `background`: the long work runs on the window's worker thread, as in the program, and the
    // test waits for it (runs().wait()); otherwise each handler returns with its outcome in.
    explicit Harness(bool background = false)
        : log(std::make_shared<PromptLog>())
        , steps(std::make_shared<StepGate>())
        , window(std::make_unique<MainWindow>(std::make_unique<FakePrompts>(log),
                                              RunPolicy{!background, steps})) {}

    // Would the widget show if the window were shown?
    bool shown(const QWidget* w) const { return w->isVisibleTo(window.get()); }

    std::shared_ptr<PromptLog> log;
    std::shared_ptr<StepGate> steps;
    std::unique_ptr<MainWindow> window;
};

// The child of that name; a test that asks for one the window lacks stops there.
template <typename T = QWidget> T* child(const QObject& root, const char* name) {
    T* found = root.findChild<T*>(QLatin1String(name));
    if (!found) {
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    }
    return found;
}

// The button that shows this text, as a person finds it.
inline QPushButton* button(const QObject& root, const QString& text) {
    for (QPushButton* b : root.findChildren<QPushButton*>()) {
        // Read as shown: a mnemonic's "(&X)" or "&" is no part of what a person reads.
        QString shown = b->text();
        shown.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(QLatin1Char('&'));
        if (b->text() == text || shown == text) {
            return b;
        }
    }
    qFatal("no button %s", qPrintable(text));
    return nullptr;
}

inline RuleEditor& editor(MainWindow& w) {
    return w.rule_panel().editor();
}
inline TemplateRow& template_row(MainWindow& w) {
    return w.rule_panel().template_row();
}
inline ExportGroup& exports(MainWindow& w) {
    return w.results_panel().export_group();
}

// The status line: what it says, and its look.
inline QString status_text(MainWindow& w) {
    return w.status_row().text();
}
inline QString status_style(MainWindow& w) {
    return child<QLabel>(w, "status_label")->styleSheet();
}

// The editor's combos set as a person picks an entry, the entry found through the table the
// editor reads it with.
inline void choose_rule_type(MainWindow& w, RuleType type) {
    child<QComboBox>(w, "rule_type")->setCurrentIndex(rule_type_position(type).value_or(-1));
}
inline void choose_picture_mode(MainWindow& w, PictureMode mode) {
    child<QComboBox>(w, "image_mode")->setCurrentIndex(picture_mode_position(mode));
}
// Changes some of the editor's fields, as a person fills them, and leaves the rest.
inline void edit_entry(MainWindow& w, const std::function<void(RuleEntry&)>& change) {
    RuleEntry entry = editor(w).entry();
    change(entry);
    editor(w).set_entry(entry);
}

inline QStringList document_paths(MainWindow& w) {
    return w.session().document_paths();
}

// Row i of the file list shows the file name of document i (with its folder where the name
// stands more than once), nothing else is listed, and the count under the list says so.
inline bool file_list_paired(MainWindow& w) {
    // The documents, then the files that could not be read, marked.
    const QStringList rows = w.file_panel().rows();
    QStringList paths = document_paths(w);
    const int loaded = paths.size();
    const QList<LoadError>& errors = w.session().document_set().errors();
    for (const LoadError& e : errors) {
        paths << e.path;
    }
    if (rows.size() != paths.size()) {
        return false;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const QString name = file_name_of(paths[i]);
        if (rows[i] != name && !rows[i].startsWith(name + QStringLiteral("（"))) {
            return false;
        }
        if ((i >= loaded) != rows[i].endsWith(QStringLiteral("（未能读取）"))) {
            return false;
        }
    }
    return child<QLabel>(w, "file_count")->text() ==
           (errors.isEmpty()
                ? QStringLiteral("共 %1 个文件").arg(loaded)
                : QStringLiteral("已加载 %1 个，%2 个失败").arg(loaded).arg(errors.size()));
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
