#pragma once
// Qt's own words (the buttons of message boxes, the file and folder dialogs) in Chinese, like
// every other word of the window.

class QCoreApplication;

namespace velmora {

// Installs Qt's Chinese translation on `app`: qtbase_zh_CN.qm from the program's own folder
// (where the Windows package puts it) or else from Qt's translations folder. Without the file
// Qt's words stay English; gives whether it was found.
bool install_qt_translation(QCoreApplication& app);

} // namespace velmora
