#pragma once
// The About and Help dialogs, built afresh each time they open and run modally over `parent`,
// whose look they take.

class QWidget;

namespace velmora {

void show_about_dialog(QWidget* parent);
void show_help_dialog(QWidget* parent);

} // namespace velmora
