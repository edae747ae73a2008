#include <QApplication>

#include "qt_translation.h"
#include "ui_main.h"

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Calderin"));
    velmora::install_qt_translation(app);
    velmora::MainWindow window;
    window.show();
    return QApplication::exec();
}
