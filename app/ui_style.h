#pragma once
// The look shared by every widget of the window and by the dialogs parented to it.

#include <QString>

namespace velmora {

QString window_style_sheet();

} // namespace velmora
