/*
 * Walks the widget tree in layout order, gathers the widgets that accept Tab focus into one list,
 * then links neighbours in that list. collect and collect_layout call each other, passing the same
 * list down, so its order is the order of the visit.
 */
#include "tab_order.h"

#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QWidget>

namespace velmora {
namespace {

void collect(QWidget* widget, QList<QWidget*>& chain);

void collect_layout(QLayout* layout, QList<QWidget*>& chain) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            collect(w, chain);
        } else if (QLayout* inner = item->layout()) {
            collect_layout(inner, chain);
        }
    }
}

void collect(QWidget* widget, QList<QWidget*>& chain) {
    auto* area = qobject_cast<QScrollArea*>(widget);
    // A widget whose focus goes to a proxy (a spin box's field) stands for it; a scroll area
    // around the panels is no stop of its own.
    if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !area) {
        chain << widget;
    }
    if (area) {
        if (area->widget()) {
            collect(area->widget(), chain);
        }
        return;
    }
    // A splitter holds its children itself, without a QLayout, so they are taken by index.
    if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
        for (int i = 0; i < splitter->count(); ++i) {
            collect(splitter->widget(i), chain);
        }
        return;
    }
    // Pages not currently shown are chained too, so the order holds after a page switch.
    if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
        for (int i = 0; i < stack->count(); ++i) {
            collect(stack->widget(i), chain);
        }
        return;
    }
    if (widget->layout()) {
        collect_layout(widget->layout(), chain);
    }
}

} // namespace

void order_tab_chain(QWidget* root) {
    QList<QWidget*> chain;
    collect(root, chain);
    // Links go front to back: A, B, C gives A–B, then B–C.
    for (int i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

} // namespace velmora
