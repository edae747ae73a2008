#pragma once

#include <QMainWindow>

namespace velmora {

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow();

private:
    void init_ui();
};

} // namespace velmora
