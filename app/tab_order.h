#pragma once
// The Tab order of a window as its layouts place the widgets, rather than the order in which
// they happened to be made.

class QWidget;

namespace velmora {

// Chains every widget under `root` that takes focus by Tab in the order of its layouts (each
// layout's items in order, into nested layouts, scroll areas, stacked pages and splitters), so
// that Tab goes left to right and top to bottom as the panels are laid out.
void order_tab_chain(QWidget* root);

} // namespace velmora
