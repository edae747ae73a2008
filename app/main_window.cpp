#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include "app_info.h"
#include "export_group.h"
#include "file_panel.h"
#include "info_dialogs.h"
#include "prompts.h"
#include "results_panel.h"
#include "rule_editor.h"
#include "rule_panel.h"
#include "run_control.h"
#include "session.h"
#include "status_row.h"
#include "tab_order.h"
#include "template_row.h"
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

// (100, 100) with 1400 x 900 where the screen has room for it, else as large as fits.
WindowPlacement placement_on_screen() {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(100, 100));
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? place_window(screen->availableGeometry(), typical_window_frame())
                  : WindowPlacement{QRect(100, 100, 1400, 900), QSize(1000, 700)};
}

} // namespace

MainWindow::MainWindow()
    : MainWindow(std::unique_ptr<Prompts>()) {}

MainWindow::MainWindow(std::unique_ptr<Prompts> prompts, RunPolicy runs)
    : QMainWindow(nullptr)
    , prompts_(prompts ? std::move(prompts) : make_dialog_prompts(this))
    , session_(new Session(this))
    , runs_(new RunControl(std::move(runs), this)) {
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
    scroll_area_ = create_scroll_area();
    frame_layout->addWidget(scroll_area_, 1);
    setCentralWidget(frame);
    const WindowPlacement placement = placement_on_screen();
    setGeometry(placement.geometry);
    setMinimumSize(placement.minimum);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(create_mode_group());
    layout->addWidget(create_panels(), 1);
    scroll_area_->setWidget(content);
    create_status_row(frame);
    connect_panels();
    // Tab goes as the eye reads: the mode, then the file panel, the rules, the results and the
    // export, each top to bottom; the status row last.
    order_tab_chain(frame);

    setAcceptDrops(true);
    route_file_drops_of_line_edits();
}

MainWindow::~MainWindow() {
    // The worker's thread ends before the window it reports to.
    runs_->abandon();
}

void MainWindow::create_menu_bar() {
    auto* bar = new QMenuBar(this);
    auto* about_menu = new QMenu(QStringLiteral("关于我们(&B)"), this);
    auto* about_action = new QAction(QStringLiteral("软件介绍"), this);
    connect(about_action, &QAction::triggered, this, [this] { show_about_dialog(this); });
    auto* website_action = new QAction(QStringLiteral("Ostrel官网"), this);
    // Whether a browser came up is not ours to report.
    connect(website_action, &QAction::triggered, this,
            [this] { prompts_->open_url(QUrl(website_address())); });
    about_menu->addAction(about_action);
    about_menu->addAction(website_action);
    bar->addMenu(about_menu);
    setMenuBar(bar);
}

QScrollArea* MainWindow::create_scroll_area() {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return area;
}

QGroupBox* MainWindow::create_mode_group() {
    auto* group = new QGroupBox(QStringLiteral("提取方式"));
    auto* row = new QHBoxLayout(group);
    custom_radio_ = new QRadioButton(QStringLiteral("自定义规则提取"));
    custom_radio_->setObjectName(QStringLiteral("custom_mode"));
    template_radio_ = new QRadioButton(QStringLiteral("模板中提取"));
    template_radio_->setObjectName(QStringLiteral("template_mode"));
    custom_radio_->setChecked(true); // before the signals: building never switches the mode
    auto* help = new QPushButton(QStringLiteral("查看教程"));
    // Its colours, hover and pressed looks are the window style sheet's (by this name).
    help->setObjectName(QStringLiteral("help_button"));
    connect(help, &QPushButton::clicked, this, [this] { show_help_dialog(this); });
    row->addWidget(custom_radio_);
    row->addWidget(template_radio_);
    row->addStretch();
    row->addWidget(help);
    // The mode of the button that gains the check; the one losing it reports too.
    connect(custom_radio_, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            session_->set_mode(Session::Mode::Custom);
        }
    });
    connect(template_radio_, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            session_->set_mode(Session::Mode::Template);
        }
    });
    return group;
}

QSplitter* MainWindow::create_panels() {
    files_ = new FilePanel(*session_, *prompts_, *runs_);
    rules_ = new RulePanel(*session_, *prompts_, *runs_);
    results_ = new ResultsPanel(*session_, *prompts_, *runs_);
    // The user drags the handles to give the results table the room its texts need; no panel
    // can be squeezed out of sight.
    auto* panels = new QSplitter(Qt::Horizontal);
    panels->setObjectName(QStringLiteral("panels"));
    panels->setHandleWidth(10);
    panels->setChildrenCollapsible(false);
    const int stretches[] = {1, 2, 2};
    int i = 0;
    for (QWidget* panel : {static_cast<QWidget*>(files_), static_cast<QWidget*>(rules_),
                           static_cast<QWidget*>(results_)}) {
        panels->addWidget(panel);
        panels->setStretchFactor(i, stretches[i]);
        ++i;
    }
    return panels;
}

void MainWindow::create_status_row(QWidget* frame) {
    // Built inside the window, so that it measures its buttons as the window styles them.
    status_ = new StatusRow(frame);
    frame->layout()->addWidget(status_);
    connect(status_, &StatusRow::cancel_clicked, runs_, &RunControl::cancel);
    connect(runs_, &RunControl::started, this, [this](const QString& status, RunControl::Bar bar) {
        lock_for_run(true);
        status_->begin_run(status, bar == RunControl::Bar::Busy);
    });
    connect(runs_, &RunControl::progress, status_, &StatusRow::show_progress);
    connect(runs_, &RunControl::cancelling, status_, &StatusRow::show_cancelling);
    connect(runs_, &RunControl::ended, this, [this] {
        status_->end_run();
        lock_for_run(false);
    });
}

void MainWindow::connect_panels() {
    // What each part says goes to the status line; a change of documents or rules says whether
    // the results are out of date.
    connect(runs_, &RunControl::says, status_, &StatusRow::show_status);
    connect(files_, &FilePanel::says, status_, &StatusRow::show_status);
    connect(rules_, &RulePanel::says, status_, &StatusRow::show_status);
    connect(results_, &ResultsPanel::says, status_, &StatusRow::show_status);
    connect(&results_->export_group(), &ExportGroup::says, status_, &StatusRow::show_status);
    connect(session_, &Session::inputs_changed, this,
            [this] { status_->show_inputs_status(QString(), session_->results_stale()); });
    connect(files_, &FilePanel::adding_finished, this, [this](const QString& note, Tone tone) {
        status_->show_inputs_status(note, session_->results_stale(), tone);
    });

    // The file list points at the document that "创建模板", "查看文档结构" and a double-click take.
    connect(&rules_->template_row(), &TemplateRow::create_clicked, this, [this] {
        rules_->template_row().create_template(files_->pointed_row(),
                                               results_->export_group().folder_text());
    });
    connect(results_, &ResultsPanel::outline_clicked, this,
            [this] { results_->show_outline(files_->first_selected_row()); });
    connect(files_, &FilePanel::document_activated, results_, &ResultsPanel::preview_document);
    connect(results_, &ResultsPanel::suggest_clicked, rules_, &RulePanel::suggest_rules);
    connect(results_, &ResultsPanel::outline_rule_chosen, this, &MainWindow::use_outline_rule);
    connect(session_, &Session::mode_changed, this, [this](Session::Mode mode) {
        (mode == Session::Mode::Custom ? custom_radio_ : template_radio_)->setChecked(true);
    });
}

void MainWindow::use_outline_rule(const ExtractRule& rule) {
    if (runs_->refuse_while_running()) {
        return;
    }
    session_->set_mode(Session::Mode::Custom); // the editor shows in custom mode only
    rules_->editor().fill(rule);
}

void MainWindow::lock_for_run(bool locked) {
    if (locked) {
        // Disabling the focused control would hand the focus to the next field, which would then
        // stand selected through the run: the focus is put aside and comes back at the end.
        focus_before_run_ = QApplication::focusWidget();
        if (focus_before_run_ && isAncestorOf(focus_before_run_)) {
            focus_before_run_->clearFocus();
        }
        // Everything that changes the documents, the rules, the mode or the export's input, and
        // every other start of a run.
        mode_lock_.lock({custom_radio_, template_radio_});
    } else {
        mode_lock_.unlock();
    }
    files_->lock_for_run(locked);
    rules_->lock_for_run(locked);
    results_->lock_for_run(locked);
    if (!locked) {
        if (focus_before_run_ && isAncestorOf(focus_before_run_) &&
            focus_before_run_->isEnabled() && isActiveWindow()) {
            focus_before_run_->setFocus(Qt::OtherFocusReason);
        }
        focus_before_run_ = nullptr;
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (runs_->busy()) {
        // A run that ends while the question stands says so only after it, never in a box
        // beneath it.
        runs_->hold_finish();
        if (!prompts_->question(QStringLiteral("正在处理"),
                                QStringLiteral("还有工作正在进行。\n取消它并关闭窗口吗？"),
                                QStringLiteral("取消并关闭"), QStringLiteral("继续处理"))) {
            runs_->release_finish();
            event->ignore();
            return;
        }
        // Work that finished meanwhile is not thrown away: its end is said as always (an
        // export's box names the file saved), and the window closes after it. Otherwise the
        // run stops at its next check, and its temporary files go with it; nothing it did is
        // kept.
        if (!runs_->finish_if_ended()) {
            status_->show_cancelling();
            status_->repaint();
            runs_->abandon();
        }
    }
    QMainWindow::closeEvent(event);
}

} // namespace velmora
