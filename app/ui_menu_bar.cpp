// The menu bar: one menu with the About dialog and the maker's web site.

#include "ui_main.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include "app_info.h"
#include "prompts.h"

namespace velmora {

void MainWindow::create_menu_bar() {
    auto* bar = new QMenuBar(this);
    auto* about_menu = new QMenu(QStringLiteral("关于我们(&B)"), this);
    auto* about_action = new QAction(QStringLiteral("软件介绍"), this);
    connect(about_action, &QAction::triggered, this, &MainWindow::show_about_dialog);
    auto* website_action = new QAction(QStringLiteral("Ostrel官网"), this);
    connect(website_action, &QAction::triggered, this, &MainWindow::open_website);
    about_menu->addAction(about_action);
    about_menu->addAction(website_action);
    bar->addMenu(about_menu);
    setMenuBar(bar);
}

void MainWindow::open_website() {
    // Whether a browser came up is not ours to report.
    prompts->open_url(QUrl(website_address()));
}

} // namespace velmora
