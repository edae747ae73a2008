#pragma once
// Where the main window opens, so that all of it, frame included, lies on the screen.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace velmora {

struct WindowPlacement {
    QRect geometry; // the window without its frame
    QSize minimum;  // the smallest size the user may make it
};

// The window opens at (100, 100) with 1400 x 900 and may be made as small as 1000 x 700 where
// that fits `available` (the screen less its task bars) with `frame` (what the window manager
// draws around the window) added. Where it does not fit, it opens as large as fits, centred,
// and may be made no larger than that area at the least.
WindowPlacement place_window(const QRect& available, const QMargins& frame);

// What a desktop typically draws around a window: a title bar and thin borders. The real frame
// is known only once the window is shown.
QMargins typical_window_frame();

} // namespace velmora
