// Screenshots of the window's states that only a run, a question or a dialog brings: the rule
// editor before and after a type change, the fields greyed during a run (custom and template
// mode), "创建此文件夹", the export's box with "打开文件", the template copy's save dialog, the
// questions of "清空列表" and of the rules' "清空", "文档结构" with its headers, footers and
// text boxes, and a template file that is gone. The real window with its real dialogs, driven from
// inside, so that no click depends on where a button sits at this screen size or scale.
//
//   build/test/bench/screen_tour OUT_DIR FORMS_FOLDER TEMPLATE OUTLINE_DOCUMENT
//
// Run on an X screen with a window manager (scripts/screenshot_finish.sh does, at each size);
// each shot is the whole screen taken with ImageMagick's import. A developer's tool: no part
// of the build's products or of the tests.

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include "file_panel.h"
#include "main_window.h"
#include "qt_translation.h"
#include "rule_types_ui.h"
#include "rule_panel.h"
#include "run_control.h"
#include "session.h"
#include "template_row.h"

using namespace velmora;

namespace {

struct Step {
    std::function<bool()> ready; // the step waits for this, then for `settle` ms more
    int settle;
    std::function<void()> act;
};

QString shown_text(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(QLatin1Char('&'));
}

// Clicked once the current event is handled: a click that opens a box returns only when the box
// closes, and the tour goes on meanwhile.
void click_soon(QAbstractButton* button) {
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

template <typename T> T* named(QWidget& root, const char* name) {
    T* found = root.findChild<T*>(QLatin1String(name));
    if (!found) {
        qFatal("no widget named %s", name);
    }
    return found;
}

QAbstractButton* button_of(QWidget& root, const QString& text) {
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
        if (shown_text(b->text()) == text) {
            return b;
        }
    }
    qFatal("no button %s", qPrintable(text));
    return nullptr;
}

bool box_open() {
    return QApplication::activeModalWidget() != nullptr;
}

// Answers the open box with the button of that text; with none, closes it as Escape would.
void answer(const QString& text) {
    QWidget* box = QApplication::activeModalWidget();
    if (text.isEmpty()) {
        if (auto* dialog = qobject_cast<QDialog*>(box)) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
    } else if (box) {
        click_soon(button_of(*box, text));
    }
}

ExtractRule rule(const QString& name, RuleType type, const QString& keyword = {}) {
    ExtractRule r;
    r.name = name;
    r.type = type;
    r.keyword = keyword;
    r.table_index = 1;
    r.row = 2;
    r.column = 2;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QApplication app(argc, argv);
    if (argc != 5) {
        qFatal("usage: screen_tour OUT_DIR FORMS_FOLDER TEMPLATE OUTLINE_DOCUMENT");
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString forms = QString::fromLocal8Bit(argv[2]);
    const QString template_path = QString::fromLocal8Bit(argv[3]);
    const QString outline_document = QString::fromLocal8Bit(argv[4]);
    QDir().mkpath(out);
    const QTemporaryDir scratch; // the workbook goes here, in a folder the export creates
    install_qt_translation(app);

    MainWindow window;
    window.show();
    Session& session = window.session();
    auto* type_combo = named<QComboBox>(window, "rule_type");
    const auto choose_type = [type_combo](RuleType type) {
        type_combo->setCurrentIndex(rule_type_position(type).value_or(0));
    };
    const auto shot = [&out](const char* name) {
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           QDir(out).filePath(QLatin1String(name) + QStringLiteral(".png"))});
    };
    const auto always = [] { return true; };
    const auto idle = [&window] { return !window.runs().busy() && !box_open(); };
    const auto busy = [&window] { return window.runs().busy(); };
    const auto boxed = [] { return box_open(); };

    const std::vector<Step> steps = {
        {always, 1500, [&] { shot("01-editor-keyword"); }},
        {always, 0, [&] { choose_type(RuleType::IMAGE); }},
        {always, 600, [&] { shot("02-editor-picture"); }},
        {always, 0,
         [&] {
             named<QComboBox>(window, "image_mode")->setCurrentIndex(1);
             choose_type(RuleType::CONTENT_CONTROL);
         }},
        {always, 600, [&] { shot("03-editor-form-field"); }},
        {always, 0,
         [&] {
             choose_type(RuleType::KEYWORD_AFTER);
             session.set_template_path(template_path);
             session.set_mode(Session::Mode::Template);
             window.add_command_line_paths({QString(), forms});
         }},
        {busy, 800, [&] { shot("04-greyed-template-mode"); }},
        {idle, 300,
         [&] {
             session.set_mode(Session::Mode::Custom);
             session.add_rule(rule(QStringLiteral("工程名称"), RuleType::KEYWORD_AFTER,
                                   QStringLiteral("工程名称")));
             session.add_rule(rule(QStringLiteral("施工单位"), RuleType::CELL));
             click_soon(button_of(window, QStringLiteral("开始提取")));
         }},
        {idle, 300,
         [&] {
             named<QLineEdit>(window, "output_path")
                 ->setText(scratch.filePath(QStringLiteral("新建/报告")));
             click_soon(button_of(window, QStringLiteral("导出Excel")));
         }},
        {boxed, 600, [&] { shot("06-create-folder-question"); }},
        {always, 0, [&] { answer(QStringLiteral("创建此文件夹")); }},
        {boxed, 800, [&] { shot("07-export-success"); }},
        {always, 0, [&] { answer(QStringLiteral("关闭")); }},
        {idle, 300,
         [&] {
             session.set_mode(Session::Mode::Template);
             click_soon(button_of(window, QStringLiteral("创建模板")));
         }},
        {boxed, 1000, [&] { shot("08-template-copy-dialog"); }},
        {always, 0, [&] { answer(QString()); }},
        {idle, 300,
         [&] {
             session.set_mode(Session::Mode::Custom);
             click_soon(button_of(window, QStringLiteral("清空")));
         }},
        {boxed, 600, [&] { shot("09-clear-rules-question"); }},
        {always, 0, [&] { answer(QStringLiteral("取消")); }},
        {idle, 300, [&] { click_soon(button_of(window, QStringLiteral("清空列表"))); }},
        {boxed, 600, [&] { shot("10-clear-list-question"); }},
        {always, 0, [&] { answer(QStringLiteral("清空")); }},
        {idle, 300,
         [&] {
             named<QLineEdit>(window, "keyword2")->setText(QStringLiteral("验收日期"));
             window.add_command_line_paths({QString(), forms});
         }},
        {busy, 800, [&] { shot("05-greyed-custom-mode"); }},
        {idle, 300,
         [&] {
             // Only the outline's document in the list, so that it is the first.
             session.clear_documents();
         }},
        {idle, 300,
         [&] {
             window.add_command_line_paths({QString(), outline_document});
         }},
        {[&] { return idle() && session.has_documents(); }, 300,
         [&] {
             named<QListWidget>(window, "file_list")->setCurrentRow(0);
             click_soon(button_of(window, QStringLiteral("查看文档结构")));
         }},
        {[&] { return window.findChild<QListWidget*>(QStringLiteral("text_boxes")); }, 1200,
         [&] { shot("11-outline"); }},
        {always, 0,
         [&] {
             auto* stories = window.findChild<QListWidget*>(QStringLiteral("text_boxes"));
             for (QWidget* w = stories; w; w = w->parentWidget()) {
                 if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                     scroll->ensureWidgetVisible(stories);
                     break;
                 }
             }
         }},
        {always, 800, [&] { shot("12-outline-headers-footers-text-boxes"); }},
        // A template in use whose file went, then one given that does not exist.
        {always, 0,
         [&] {
             for (QWidget* top : QApplication::topLevelWidgets()) {
                 if (top != &window && qobject_cast<QDialog*>(top) && top->isVisible()) {
                     top->close();
                 }
             }
             const QString copy = scratch.filePath(QStringLiteral("模板副本.docx"));
             QFile::copy(template_path, copy);
             session.set_template_path(copy);
             session.set_mode(Session::Mode::Template);
             QFile::remove(copy);
             QMetaObject::invokeMethod(
                 &window.rule_panel().template_row(),
                 [&] {
                     window.rule_panel().template_row().choose_template(
                         scratch.filePath(QStringLiteral("已删除的模板.docx")));
                 },
                 Qt::QueuedConnection);
         }},
        {boxed, 800, [&] { shot("13-missing-template-given"); }},
        {always, 0, [&] { answer(QString()); }},
        {idle, 800, [&] { shot("14-missing-template-in-use"); }},
        {always, 0, [&] { QApplication::exit(0); }},
    };

    std::size_t next = 0;
    QElapsedTimer since_ready;
    bool waiting = false;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (next >= steps.size()) {
            return;
        }
        const Step& step = steps[next];
        if (!waiting) {
            if (!step.ready()) {
                return;
            }
            waiting = true;
            since_ready.start();
        }
        if (since_ready.elapsed() >= step.settle) {
            waiting = false;
            ++next;
            step.act();
        }
    });
    ticks.start(50);
    // A tour that hangs on a state it never reached ends rather than blocking the script.
    QTimer::singleShot(180000, [] {
        qWarning("screen_tour: gave up waiting");
        QApplication::exit(1);
    });
    return QApplication::exec();
}
