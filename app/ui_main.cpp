#include "ui_main.h"

namespace velmora {

MainWindow::MainWindow() : QMainWindow(nullptr) { init_ui(); }

void MainWindow::init_ui() {
    setWindowTitle(QStringLiteral("Velmora"));
    setGeometry(100, 100, 1200, 800);
}

} // namespace velmora
