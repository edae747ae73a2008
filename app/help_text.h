#pragma once
// The rich texts of the About and Help dialogs.

#include <QString>

namespace velmora {

// The introduction paragraph, feature list and use cases of the About dialog.
QString about_intro_html();
// The whole tutorial of the Help dialog.
QString tutorial_html();

} // namespace velmora
