// The results panel. Its table, the preview and extract buttons and the export group come
// with the preview and export handlers; for now it is the frame they go into.

#include "ui_main.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace velmora {

QGroupBox* MainWindow::create_preview_panel() {
    auto* group = new QGroupBox(QStringLiteral("提取结果"));
    group->setLayout(new QVBoxLayout);
    return group;
}

} // namespace velmora
