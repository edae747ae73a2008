#include "widget_lock.h"

namespace velmora {

void WidgetLock::lock(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        saved_.append({QPointer<QWidget>(w), !w->testAttribute(Qt::WA_ForceDisabled)});
        w->setEnabled(false);
    }
}

void WidgetLock::unlock() {
    for (const auto& [widget, enabled] : saved_) {
        if (widget) {
            widget->setEnabled(enabled);
        }
    }
    saved_.clear();
}

} // namespace velmora
