// The window frame: start state, layout, look, icon and the mode switch.

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QScrollBar>
#include <QTest>

#include "app_test_util.h"
#include "suites.h"
#include "window_fit.h"

namespace velmora::testing {
namespace {

// Global because a Qt message handler is a plain function and can carry no state of its own.
// styleSheetParsesWithRulesInOrder clears it before use and reads it at the end.
QStringList g_style_warnings;

// Keeps a message of whatever level if it has "style" in it, in upper or lower case, so "Could not
// parse stylesheet" is caught. Nothing is passed on to the previous handler: other messages are
// dropped while this one is installed.
void catch_style_warnings(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("style"), Qt::CaseInsensitive)) {
        g_style_warnings << message;
    }
}

QString icon_beside_program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("icon.ico"));
}

} // namespace

// Each test makes a fresh Harness and looks widgets up by object name or button text, so renaming
// either breaks tests here. A slot ending in _data fills the rows for the slot of the same name.
// Tests that ask about scroll bars or positions show the window first and process events after a
// resize, as the layout is settled only then.
class MainWindowShell : public QObject {
    Q_OBJECT

private slots:
    void startState() {
        Harness h;
        MainWindow& w = *h.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Velmora"));
        // Placed for the screen it opens on (the test platform's is 800 x 600): all of it,
        // with a frame, on the screen.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Worked out from the same inputs the window should use, so the test holds on another
        // screen size too. For 800 x 600 the result is 784 x 561 at (8, 31), as in the table of
        // placementFitsTheScreen.
        const WindowPlacement placement = place_window(available, typical_window_frame());
        QCOMPARE(w.geometry(), placement.geometry);
        QCOMPARE(w.minimumSize(), placement.minimum);
        QVERIFY(available.contains(w.geometry().marginsAdded(typical_window_frame())));
        const Session& session = w.session();
        QVERIFY(session.mode() == Session::Mode::Custom);
        QVERIFY(session.template_path().isEmpty());
        QVERIFY(session.rules().isEmpty());
        QVERIFY(session.results().isEmpty());
        QVERIFY(!session.has_documents());

        auto* custom = child<QRadioButton>(w, "custom_mode");
        auto* templ = child<QRadioButton>(w, "template_mode");
        QVERIFY(custom->isChecked());
        QVERIFY(!templ->isChecked());
        QCOMPARE(custom->text(), QStringLiteral("自定义规则提取"));
        QCOMPARE(templ->text(), QStringLiteral("模板中提取"));
        auto* help = child<QPushButton>(w, "help_button");
        QCOMPARE(help->text(), QStringLiteral("查看教程"));
        QCOMPARE(button_face(help), QColor(QStringLiteral("#F39C12")));
        QVERIFY(h.shown(&editor(w)));
        QVERIFY(!h.shown(&template_row(w)));
        QVERIFY(!h.shown(child(w, "progress_bar")));
        QCOMPARE(status_text(w), QStringLiteral("就绪"));
        QCOMPARE(status_style(w), QStringLiteral("color: #27AE60;"));
        QCOMPARE(child<QLabel>(w, "file_count")->text(), QStringLiteral("共 0 个文件"));

        auto* scroll_area = w.findChild<QScrollArea*>();
        QVERIFY(w.centralWidget()->isAncestorOf(scroll_area));
        QVERIFY(scroll_area->widgetResizable());
        QCOMPARE(scroll_area->frameShape(), QFrame::NoFrame);
        // With the horizontal bar off, content wider than the viewport could not be reached, so
        // the panels have to fit the window's minimum width.
        QCOMPARE(scroll_area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(scroll_area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // Opening the window must neither ask nor warn; the harness's log would hold an entry for
        // it.
        QVERIFY(h.log->dialogs.isEmpty() && h.log->warnings.isEmpty());
    }

    // Where 1400 x 900 at (100, 100) fits the screen with a frame around it, the window opens
    // so; elsewhere as large as fits, centred, and it may be made no larger than that.
    void placementFitsTheScreen_data() {
        // The names and types must match the QFETCH lines of placementFitsTheScreen, and each row
        // streams its values in this order.
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QSize>("minimum");
        const QRect preferred(100, 100, 1400, 900);
        // The minimum as long as the screen has room for it. A screen with less room lowers the
        // side that doesn't fit, and only that side.
        const QSize smallest(1000, 700);
        QTest::newRow("1920 x 1080, task bar below")
            << QRect(0, 0, 1920, 1040) << preferred << smallest;
        QTest::newRow("3840 x 2160") << QRect(0, 0, 3840, 2160) << preferred << smallest;
        // The exact limit for a frame of 8 at the left, right and bottom and 31 on top: 100 + 1400
        // + 8 = 1508 across and 100 + 900 + 8 = 1008 down.
        QTest::newRow("just room for it, frame included")
            << QRect(0, 0, 1508, 1008) << preferred << smallest;
        // Less the frame, 1366 - 16 = 1350 and 728 - 39 = 689 are left. 689 is under 700, so the
        // minimum height comes down with it.
        QTest::newRow("1366 x 768, task bar below")
            << QRect(0, 0, 1366, 728) << QRect(8, 31, 1350, 689) << QSize(1000, 689);
        // The available area starts at x = 48, so the window starts at 48 + 8 = 56. The height,
        // 768 - 39 = 729, still has room for the full minimum of 700.
        QTest::newRow("1366 x 768, task bar on the left")
            << QRect(48, 0, 1318, 768) << QRect(56, 31, 1302, 729) << QSize(1000, 700);
        QTest::newRow("1280 x 720")
            << QRect(0, 0, 1280, 680) << QRect(8, 31, 1264, 641) << QSize(1000, 641);
        // Too small both ways, so the minimum equals the size: 800 - 16 = 784 and 600 - 39 = 561.
        // The window can't be made smaller here.
        QTest::newRow("800 x 600")
            << QRect(0, 0, 800, 600) << QRect(8, 31, 784, 561) << QSize(784, 561);
        // The sides are fitted one by one. The width keeps its 1400 and is centred: 1920 + 8 +
        // (1904 - 1400) / 2 = 2180. The height is cut to 900 - 39 = 861.
        QTest::newRow("second screen, wide enough but low")
            << QRect(1920, 0, 1920, 900) << QRect(2180, 31, 1400, 861) << QSize(1000, 700);
    }
    void placementFitsTheScreen() {
        QFETCH(QRect, available);
        QFETCH(QRect, geometry);
        QFETCH(QSize, minimum);
        const QMargins frame = typical_window_frame();
        const WindowPlacement placement = place_window(available, frame);
        QCOMPARE(placement.geometry, geometry);
        QCOMPARE(placement.minimum, minimum);
        // Checked apart from the expected numbers, so a row written with a wrong geometry that
        // leaves the screen fails too.
        QVERIFY(available.contains(placement.geometry.marginsAdded(frame)));
    }

    void panelsStandSideBySideWithTheirStretch() {
        Harness h;
        MainWindow& w = *h.window;
        auto* scroll_area = w.findChild<QScrollArea*>();
        // qobject_cast gives null for another kind of layout, and the QVERIFY below ends the test
        // before the pointer is used. The same pattern guards the casts further down.
        auto* content = qobject_cast<QVBoxLayout*>(scroll_area->widget()->layout());
        QVERIFY(content);
        QCOMPARE(content->contentsMargins(), QMargins(10, 10, 10, 10));
        QCOMPARE(content->spacing(), 8);
        QCOMPARE(content->count(), 2);
        auto* mode_group = qobject_cast<QGroupBox*>(content->itemAt(0)->widget());
        QVERIFY(mode_group);
        QCOMPARE(mode_group->title(), QStringLiteral("提取方式"));
        QVERIFY(mode_group->isAncestorOf(child(w, "help_button")));

        // The panels side by side in a splitter, whose handles give the results room.
        auto* panels = qobject_cast<QSplitter*>(content->itemAt(1)->widget());
        QVERIFY(panels);
        QCOMPARE(content->stretch(1), 1);
        QCOMPARE(panels->orientation(), Qt::Horizontal);
        QVERIFY(!panels->childrenCollapsible());
        const QStringList titles = {QStringLiteral("待处理文件"), QStringLiteral("规则管理器"),
                                    QStringLiteral("提取结果")};
        // QSplitter keeps a stretch factor in the widget's size policy, which is why it can be
        // read there. With 1, 2, 2, an extra 500 pixels of width go 100, 200 and 200 to the
        // panels.
        const int stretches[] = {1, 2, 2};
        QCOMPARE(panels->count(), 3);
        for (int i = 0; i < 3; ++i) {
            auto* box = qobject_cast<QGroupBox*>(panels->widget(i));
            QVERIFY(box);
            QCOMPARE(box->title(), titles[i]);
            QCOMPARE(box->sizePolicy().horizontalStretch(), stretches[i]);
        }

        QCOMPARE(panels->widget(0), &w.file_panel());
        QCOMPARE(panels->widget(1), &w.rule_panel());
        QCOMPARE(panels->widget(2), &w.results_panel());

        // The status row stands under the scroll area, outside it.
        auto* frame = qobject_cast<QVBoxLayout*>(w.centralWidget()->layout());
        QVERIFY(frame);
        QCOMPARE(frame->count(), 2);
        QCOMPARE(frame->itemAt(0)->widget(), scroll_area);
        QCOMPARE(frame->itemAt(1)->widget(), &w.status_row());
        auto* bottom = qobject_cast<QHBoxLayout*>(w.status_row().layout());
        QVERIFY(bottom);
        // The indexes count spacers as well as widgets, and a hidden widget keeps its place. An
        // item added to the row shifts those after it and these numbers with them.
        QCOMPARE(bottom->itemAt(0)->widget(), child(w, "progress_bar"));
        QCOMPARE(bottom->itemAt(1)->widget(), child(w, "cancel_button"));
        QVERIFY(bottom->itemAt(2)->spacerItem());
        QCOMPARE(bottom->itemAt(3)->widget(), child(w, "status_label"));
        QVERIFY(bottom->itemAt(4)->spacerItem());
    }

    // However low the window, the progress bar, "取消" and the status line are inside it, not
    // scrolled away with the panels; the panels fit a 1366 x 768 screen unscrolled.
    // Tab follows the layout: the file panel, the rules, the results, the export, each top to
    // bottom; Enter in a rule's text field adds the rule, in an export field exports; the main
    // buttons have mnemonics.
    void keyboardFollowsTheLayout() {
        Harness h;
        MainWindow& w = *h.window;
        QList<QWidget*> chain;
        // The focus chain is a ring, so the walk ends when it comes back to a widget it has seen.
        // It also passes widgets that Tab skips, so only the relative order is compared below.
        for (QWidget* at = child(w, "file_list"); !chain.contains(at);
             at = at->nextInFocusChain()) {
            chain << at;
        }
        const QList<QWidget*> expected = {child(w, "file_list"),
                                          button(w, QStringLiteral("添加文件")),
                                          button(w, QStringLiteral("清空列表")),
                                          child(w, "rule_type"),
                                          child(w, "keyword1"),
                                          child(w, "add_rule"),
                                          child(w, "result_table"),
                                          button(w, QStringLiteral("预览结果")),
                                          button(w, QStringLiteral("开始提取")),
                                          child(w, "output_path"),
                                          child(w, "output_name"),
                                          child(w, "export_button")};
        // indexOf gives -1 for a widget that is not in the chain, and no index is less than -1, so
        // a missing widget fails as the right-hand side. The first needs no such check: the walk
        // starts at it.
        for (int i = 1; i < expected.size(); ++i) {
            QVERIFY2(chain.indexOf(expected[i - 1]) < chain.indexOf(expected[i]),
                     qPrintable(expected[i]->objectName() + QLatin1Char(' ') + QString::number(i)));
        }
        // Plain char literals, since each is also the failure message and QVERIFY2 takes a const
        // char*.
        for (const char* text : {"添加文件", "添加文件夹", "预览结果", "开始提取", "导出Excel"}) {
            QVERIFY2(button(w, QString::fromUtf8(text))->text().contains(QLatin1Char('&')), text);
        }

        // A rule needs its fields filled before Enter can add it. Return and the keypad's Enter
        // are different keys in Qt, so one is tried in the rule's field and the other in the
        // export's.
        edit_entry(w, [](RuleEntry& e) {
            e.name = QStringLiteral("工程");
            e.keyword1 = QStringLiteral("工程名称：");
        });
        QTest::keyClick(child(w, "keyword1"), Qt::Key_Return);
        QCOMPARE(w.session().rules().size(), 1);
        QTest::keyClick(child(w, "output_name"), Qt::Key_Enter);
        QCOMPARE(h.log->warnings.size(), 1); // an export was asked for, of nothing yet
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("请先提取数据"));
    }

    // Looks at the row at the smallest height, where it would be pushed out first, and at a tall
    // one, then at the size a laptop screen gives.
    void statusRowStaysInView() {
        Harness h;
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* scroll_area = w.findChild<QScrollArea*>();
        // Shown by hand, so that the row is checked with all its parts in it and no extraction has
        // to run.
        child(w, "progress_bar")->setVisible(true);
        child(w, "cancel_button")->setVisible(true);
        for (const QSize size : {w.minimumSize(), QSize(w.minimumWidth(), 2000)}) {
            w.resize(size);
            // The layout answers the resize through events; without this the positions below would
            // be those of the size before.
            QCoreApplication::processEvents();
            for (QWidget* part :
                 {child(w, "progress_bar"), child(w, "cancel_button"), child(w, "status_label")}) {
                QVERIFY(part->isVisible());
                // A widget's own position is relative to its parent. mapTo gives it in the
                // window's coordinates, which w.rect() uses.
                const QRect in_window(part->mapTo(&w, QPoint()), part->size());
                QVERIFY2(
                    w.rect().contains(in_window),
                    qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
                QVERIFY(!scroll_area->isAncestorOf(part));
            }
        }
        // Stands in for a laptop whatever the test screen is: from this area come a minimum of
        // 1000 x 689 and a size of 1350 x 689.
        const WindowPlacement laptop = place_window(QRect(0, 0, 1366, 728), typical_window_frame());
        w.setMinimumSize(laptop.minimum);
        w.resize(laptop.geometry.size());
        QCoreApplication::processEvents();
        QVERIFY2(!scroll_area->verticalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("content %1, room %2")
                                .arg(scroll_area->widget()->minimumSizeHint().height())
                                .arg(scroll_area->viewport()->height())));
    }

    // Qt's own buttons and dialogs speak Chinese like the rest of the window.
    void qtWordsAreChinese() {
        // The words come from Qt and not from the window's code. The box need not be shown, as its
        // buttons have their text once they are made.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Open);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("打开"));
        QFileDialog dialog;
        // A native dialog belongs to the platform and has no Qt labels to look through. With this
        // option Qt builds the dialog from its own widgets.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            labels << label->text();
        }
        QVERIFY2(!labels.contains(QStringLiteral("Look in:")),
                 qPrintable(labels.join(QLatin1Char('|'))));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
    }

    // The handler goes in before the window is built, because Qt reports a bad style sheet when it
    // parses it, which may be as late as when a widget is first shown.
    void styleSheetParsesWithRulesInOrder() {
        g_style_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(catch_style_warnings);
        {
            // The Harness lives in an inner block so that the window is gone before the old
            // handler returns; a style warning during its closing is caught too.
            Harness h;
            h.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
            const QString sheet = h.window->styleSheet();
            // The order decides between rules of equal weight, where the later one wins. A pressed
            // button is usually hovered as well, so "QPushButton:pressed" has to follow
            // "QPushButton:hover" to be seen.
            const char* selectors[] = {"QWidget {",
                                       "QPushButton {",
                                       "QPushButton:hover",
                                       "QPushButton:pressed",
                                       "QPushButton:disabled",
                                       "QGroupBox {",
                                       "QGroupBox::title",
                                       "QListWidget",
                                       "QTableWidget",
                                       "QLineEdit, QSpinBox, QComboBox",
                                       "QRadioButton",
                                       "QTextBrowser",
                                       "QProgressBar",
                                       "QMenuBar {",
                                       "QMenuBar::item {",
                                       "QMenuBar::item:selected",
                                       "QMenu {",
                                       "QMenu::item {",
                                       "QMenu::item:selected",
                                       "QScrollArea",
                                       "QScrollBar:vertical",
                                       "QScrollBar::handle:vertical {",
                                       "QScrollBar::handle:vertical:hover"};
            // Starting at -1 makes the first search begin at 0. Each later one begins just past
            // the last hit, so a selector that stands too early is not found, gives -1 and fails
            // the check.
            int at = -1;
            for (const char* s : selectors) {
                const int found = sheet.indexOf(QLatin1String(s), at + 1);
                QVERIFY2(found > at, s);
                at = found;
            }
            QVERIFY(sheet.contains(QStringLiteral("font-family: \"微软雅黑\"; font-size: 12px; "
                                                  "background-color: #F6F6F6;")));
            // The window's own rules, those of the drop-downs' lists, the export button's and
            // the focus frames, built from the colours.
            QCOMPARE(sheet.count(QLatin1String("#2E86AB")), 8);
            // Both totals are for the whole sheet, so a style rule added or dropped with either
            // string in it changes the number expected here.
            QCOMPARE(sheet.count(QLatin1String("1px solid #E0E0E0")), 12);
        }
        qInstallMessageHandler(previous);
        QVERIFY2(g_style_warnings.isEmpty(), qPrintable(g_style_warnings.join(QLatin1Char('\n'))));
    }

    void scrollsVerticallyNeverHorizontally() {
        Harness h;
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* scroll_area = w.findChild<QScrollArea*>();
        w.resize(400, 300); // below the minimum: held there
        QCoreApplication::processEvents();
        // QWidget::resize keeps to the minimum size. On the 800 x 600 test screen that is 784 x
        // 561, and this is what the 400 x 300 asked for becomes.
        QCOMPARE(w.size(), w.minimumSize());
        // Lower than the panels need: they scroll.
        w.resize(w.minimumWidth(), 500);
        QCoreApplication::processEvents();
        // The 500 asked for is below that minimum as well, so the window stands at 561 there,
        // which is still lower than the panels need.
        QVERIFY(scroll_area->verticalScrollBar()->isVisible());
        QVERIFY(!scroll_area->horizontalScrollBar()->isVisible());
        w.resize(1400, 3000);
        QCoreApplication::processEvents();
        QVERIFY(!scroll_area->verticalScrollBar()->isVisible());
    }

    // Goes through the places in turn: no icon at all, one beside the program, one in
    // ../share/velmora. Each is cleared before the next is tried, so an icon found can have come
    // from one place only.
    void iconBesideTheProgram() {
        // The committed icon holds the sizes a desktop asks for, and Qt reads every one.
        const QString source = QStringLiteral(VELMORA_SOURCE_ICON);
        QImageReader reader(source);
        QVERIFY(reader.canRead());
        QList<int> widths;
        for (int i = 0; i < reader.imageCount(); ++i) {
            // An .ico file holds several images, and read() decodes just the one the reader stands
            // at. Each is decoded in full, since a good header does not prove the image behind it.
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.width(), image.height());
            widths << image.width();
        }
        for (int wanted : {16, 32, 48, 256}) {
            QVERIFY2(widths.contains(wanted), qPrintable(QString::number(wanted)));
        }

        const QString beside = icon_beside_program();
        // The build may have put an icon here already. It is remembered so that the end of the
        // test can put one back, copied from the source icon.
        const bool was_there = QFile::exists(beside);
        QFile::remove(beside);
        {
            Harness h;
            // Holds only if ../share/velmora has no icon either, which is why the test removes
            // that directory again when it is done.
            QVERIFY(h.window->windowIcon().isNull());
        }
        // QFile::copy does not overwrite and returns false if the target exists, so the removal
        // above is needed here too.
        QVERIFY(QFile::copy(source, beside));
        {
            Harness h;
            QVERIFY(!h.window->windowIcon().isNull());
            // A QIcon can be non-null for a file it can't read; a listed size shows that the
            // images in it were found.
            QVERIFY(h.window->windowIcon().availableSizes().contains(QSize(32, 32)));
        }
        QFile::remove(beside);

        // Installed on Linux: /usr/bin/velmora reads /usr/share/velmora/icon.ico.
        QDir data(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmora"));
        // mkpath(".") makes the directory that data itself names, with its parents. For a program
        // in /build/bin that is /build/share/velmora.
        QVERIFY(data.mkpath(QStringLiteral(".")));
        QVERIFY(QFile::copy(source, data.filePath(QStringLiteral("icon.ico"))));
        {
            Harness h;
            QVERIFY(h.window->windowIcon().availableSizes().contains(QSize(32, 32)));
        }
        // The ".." leads from share/velmora to share, so the whole share directory next to the
        // program's goes, with whatever else is in it.
        QVERIFY(QDir(data.filePath(QStringLiteral(".."))).removeRecursively());
        if (was_there) {
            QFile::copy(source, beside);
        }
    }

    void modeSwitching_data() {
        QTest::addColumn<QString>("clicks"); // c = custom, t = template
        QTest::newRow("to template") << QStringLiteral("t");
        QTest::newRow("there and back") << QStringLiteral("tc");
        QTest::newRow("template twice") << QStringLiteral("tt");
        // Seven clicks, the last on the template button: the end state must depend on the last
        // click alone, not on how many came before.
        QTest::newRow("many") << QStringLiteral("tctctct");
        QTest::newRow("custom again") << QStringLiteral("c");
    }

    void modeSwitching() {
        QFETCH(QString, clicks);
        Harness h;
        MainWindow& w = *h.window;
        ExtractRule rule;
        rule.name = QStringLiteral("工程名称");
        // The rule and the template path are set before the first click, so that the checks at the
        // end show both outlive every switch, whichever mode is the last.
        w.session().add_rule(rule);
        w.session().set_template_path(QStringLiteral("/tmp/模板.docx"));
        for (QChar c : clicks) {
            // click() on a radio button that is already checked leaves it checked, which "tt" and
            // "c" rely on.
            child<QRadioButton>(w, c == QLatin1Char('t') ? "template_mode" : "custom_mode")
                ->click();
        }
        // back() needs a string that is not empty, so each row must have at least one click.
        const bool custom = clicks.back() == QLatin1Char('c');
        QVERIFY(w.session().mode() == (custom ? Session::Mode::Custom : Session::Mode::Template));
        QCOMPARE(h.shown(&editor(w)), custom);
        QCOMPARE(h.shown(&template_row(w)), !custom);
        // The casts give the list a single element type: button() returns a pointer to a subclass,
        // and a braced list of mixed pointer types does not compile in a range-for.
        for (QWidget* common :
             {child(w, "rule_list"), static_cast<QWidget*>(button(w, QStringLiteral("上移"))),
              static_cast<QWidget*>(button(w, QStringLiteral("清空")))}) {
            QVERIFY(h.shown(common));
        }
        // Asked of the session and of the panel, since the rows shown could be lost while the
        // rules behind them stay.
        QCOMPARE(w.session().rules().size(), 1);
        QCOMPARE(w.rule_panel().rows().size(), 1);
        QCOMPARE(w.session().template_path(), QStringLiteral("/tmp/模板.docx"));
    }
};

// The caller owns the suite. Its class is defined in this .cpp file, so the .moc file has to be
// included below.
std::unique_ptr<QObject> make_shell_tests() {
    return std::make_unique<MainWindowShell>();
}

} // namespace velmora::testing

#include "test_shell.moc"
