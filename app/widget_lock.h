#pragma once
// Controls disabled while a run goes on, and put back as they were once it ended: a control
// that was disabled before stays disabled. A container takes its children along.

#include <initializer_list>

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

namespace velmora {

class WidgetLock {
public:
    void lock(std::initializer_list<QWidget*> widgets);
    void unlock();
    bool locked() const { return !saved_.isEmpty(); }

private:
    QList<QPair<QPointer<QWidget>, bool>> saved_;
};

} // namespace velmora
