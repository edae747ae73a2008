#include <QApplication>

#include "qt_translation.h"
#include "main_window.h"
#include "time_zone_setup.h"

int main(int argc, char** argv) {
    velmora::settle_time_zone(); // before any thread starts
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Calderin"));
    QApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    velmora::install_qt_translation(app);
    velmora::MainWindow window;
    window.show();
    // What is left once Qt has taken its own options: the files a file manager opens with the
    // program, or that were dropped on its launcher.
    window.add_command_line_paths(QApplication::arguments());
    return QApplication::exec();
}
