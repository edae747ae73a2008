#pragma once
// Controls disabled while a run goes on, and put back as they were once it ended: a control
// that was disabled before stays disabled. A container takes its children along. The hints of
// the text fields it greys are taken away until then: Qt paints a hint in a disabled field as
// dark as typed text, so that the greyed field seemed to hold an entry.

#include <initializer_list>

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace velmora {

class WidgetLock {
public:
    void lock(std::initializer_list<QWidget*> widgets);
    void unlock();
    bool locked() const { return !saved_.isEmpty(); }

private:
    QList<QPair<QPointer<QWidget>, bool>> saved_;
    QList<QPair<QPointer<QLineEdit>, QString>> hints_;
};

} // namespace velmora
