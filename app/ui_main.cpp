// The shell: working state, window frame, mode group, the three panels and the status row.

#include "ui_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "prompts.h"
#include "ui_style.h"
#include "window_fit.h"

namespace velmora {
namespace {

// The program's own files lie beside it on Windows and in the build tree; an installed
// program on other systems finds them in its data folder (/usr/share/velmora for /usr/bin).
QString program_file(const QString& name) {
    const QDir program_dir(QCoreApplication::applicationDirPath());
    for (const QString& dir :
         {program_dir.path(), program_dir.filePath(QStringLiteral(VELMORA_DATA_FROM_PROGRAM))}) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return {};
}

} // namespace

MainWindow::MainWindow()
    : MainWindow(std::unique_ptr<Prompts>()) {}

MainWindow::MainWindow(std::unique_ptr<Prompts> given_prompts)
    : QMainWindow(nullptr)
    , prompts(given_prompts ? std::move(given_prompts) : make_dialog_prompts(this)) {
    run = new BackgroundRun(this);
    connect(run, &BackgroundRun::progress, this, &MainWindow::show_run_progress);
    init_ui();
}

MainWindow::~MainWindow() {
    // The worker's thread ends before the window it reports to.
    run->abandon();
}

void MainWindow::init_ui() {
    // Without an icon the window keeps Qt's default.
    const QString icon_path = program_file(QStringLiteral("icon.ico"));
    if (!icon_path.isEmpty()) {
        setWindowIcon(QIcon(icon_path));
    }
    setWindowTitle(QStringLiteral("Velmora"));
    setStyleSheet(window_style_sheet());

    create_menu_bar();

    // The panels scroll; the status row beneath them stays in view whatever the window's height.
    auto* frame = new QWidget(this);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(0, 0, 0, 0);
    frame_layout->setSpacing(0);
    scroll_area = new QScrollArea;
    scroll_area->setWidgetResizable(true);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    frame_layout->addWidget(scroll_area, 1);
    setCentralWidget(frame);

    // (100, 100) with 1400 x 900 where the screen has room for it, else as large as fits.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(100, 100));
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const WindowPlacement placement =
        screen ? place_window(screen->availableGeometry(), typical_window_frame())
               : WindowPlacement{QRect(100, 100, 1400, 900), QSize(1000, 700)};
    setGeometry(placement.geometry);
    setMinimumSize(placement.minimum);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* mode_group = new QGroupBox(QStringLiteral("提取方式"));
    auto* mode_layout = new QHBoxLayout(mode_group);
    radio_custom = new QRadioButton(QStringLiteral("自定义规则提取"));
    radio_template = new QRadioButton(QStringLiteral("模板中提取"));
    radio_custom->setChecked(true); // before the signals: building never switches the mode
    help_btn = new QPushButton(QStringLiteral("查看教程"));
    // Its colours, hover and pressed looks are the window style sheet's (by this name).
    help_btn->setObjectName(QStringLiteral("help_button"));
    connect(help_btn, &QPushButton::clicked, this, &MainWindow::show_help);
    mode_layout->addWidget(radio_custom);
    mode_layout->addWidget(radio_template);
    mode_layout->addStretch();
    mode_layout->addWidget(help_btn);
    // Unchecking reports too; Qt signals the button that loses its check first, so the newly
    // checked button's mode is the one left in force.
    connect(radio_custom, &QRadioButton::toggled, this,
            [this] { set_extract_mode(QStringLiteral("custom")); });
    connect(radio_template, &QRadioButton::toggled, this,
            [this] { set_extract_mode(QStringLiteral("template")); });
    layout->addWidget(mode_group);

    auto* panels = new QHBoxLayout;
    panels->setSpacing(10);
    panels->addWidget(create_file_panel(), 1);
    panels->addWidget(create_rule_panel(), 2);
    panels->addWidget(create_preview_panel(), 2);
    layout->addLayout(panels, 1);
    scroll_area->setWidget(content);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 2, 10, 3);
    progress_bar = new QProgressBar;
    progress_bar->setVisible(false);
    progress_bar->setMaximumWidth(360);
    btn_cancel = new QPushButton(QStringLiteral("取消"));
    btn_cancel->setObjectName(QStringLiteral("cancel_button"));
    btn_cancel->setVisible(false);
    connect(btn_cancel, &QPushButton::clicked, this, &MainWindow::cancel_run);
    status_label = new QLabel(QStringLiteral("就绪"));
    status_label->setStyleSheet(QStringLiteral("color: %1;").arg(COLOR_SUCCESS));
    bottom->addWidget(progress_bar);
    bottom->addWidget(btn_cancel);
    bottom->addSpacing(8);
    bottom->addWidget(status_label);
    bottom->addStretch();
    frame_layout->addLayout(bottom);
    // As high as the row is with "取消" in it (styled, now that it is in the window): the panels
    // above never move when a run starts.
    status_label->setMinimumHeight(btn_cancel->sizeHint().height());

    setAcceptDrops(true);
    route_file_drops_of_line_edits();
}

void MainWindow::set_extract_mode(const QString& mode) {
    extract_mode = mode;
    const bool custom = mode == QLatin1String("custom");
    custom_widget->setVisible(custom);
    template_widget->setVisible(!custom);
}

} // namespace velmora
