#include "widget_lock.h"

#include <QLineEdit>

namespace velmora {

void WidgetLock::lock(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        saved_.append({QPointer<QWidget>(w), !w->testAttribute(Qt::WA_ForceDisabled)});
        w->setEnabled(false);
        QList<QLineEdit*> edits = w->findChildren<QLineEdit*>();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edits.prepend(edit);
        }
        for (QLineEdit* edit : edits) {
            if (!edit->placeholderText().isEmpty()) {
                hints_.append({QPointer<QLineEdit>(edit), edit->placeholderText()});
                edit->setPlaceholderText(QString());
            }
        }
    }
}

void WidgetLock::unlock() {
    for (const auto& [widget, enabled] : saved_) {
        if (widget) {
            widget->setEnabled(enabled);
        }
    }
    saved_.clear();
    for (const auto& [edit, hint] : hints_) {
        if (edit) {
            edit->setPlaceholderText(hint);
        }
    }
    hints_.clear();
}

} // namespace velmora
