#include "window_fit.h"

namespace velmora {

WindowPlacement place_window(const QRect& available, const QMargins& frame) {
    const QRect preferred(100, 100, 1400, 900);
    const QSize smallest(1000, 700);
    if (available.contains(preferred.marginsAdded(frame))) {
        return {preferred, smallest};
    }
    const QRect room = available.marginsRemoved(frame);
    const QSize size = preferred.size().boundedTo(room.size());
    QRect geometry(QPoint(), size);
    geometry.moveCenter(room.center());
    return {geometry, smallest.boundedTo(room.size())};
}

QMargins typical_window_frame() {
    // Windows 10 and 11 at 100 %: a 31-pixel title bar and 8-pixel resize borders; the common
    // Linux desktops draw less.
    return {8, 31, 8, 8};
}

} // namespace velmora
