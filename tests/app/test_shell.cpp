// The window frame: start state, layout, look, icon and the mode switch.

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app_test_util.h"
#include "suites.h"

namespace velmora::testing {
namespace {

QStringList g_style_warnings;

void catch_style_warnings(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("style"), Qt::CaseInsensitive)) {
        g_style_warnings << message;
    }
}

QString icon_beside_program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("icon.ico"));
}

} // namespace

class MainWindowShell : public QObject {
    Q_OBJECT

private slots:
    void startState() {
        Harness h;
        MainWindow& w = *h.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Velmora"));
        QCOMPARE(w.geometry(), QRect(100, 100, 1400, 900));
        QCOMPARE(w.minimumSize(), QSize(1000, 700));
        QCOMPARE(w.extract_mode, QStringLiteral("custom"));
        QVERIFY(w.template_file.isEmpty());
        QVERIFY(w.rules.isEmpty());
        QVERIFY(w.results.isEmpty());
        QVERIFY(w.processor.documents.empty());

        QVERIFY(w.radio_custom->isChecked());
        QVERIFY(!w.radio_template->isChecked());
        QCOMPARE(w.radio_custom->text(), QStringLiteral("自定义规则提取"));
        QCOMPARE(w.radio_template->text(), QStringLiteral("模板中提取"));
        QCOMPARE(w.help_btn->text(), QStringLiteral("查看教程"));
        QVERIFY(w.help_btn->styleSheet().contains(QLatin1String("background-color: #F39C12;")));
        QVERIFY(h.shown(w.custom_widget));
        QVERIFY(!h.shown(w.template_widget));
        QVERIFY(!h.shown(w.progress_bar));
        QCOMPARE(w.status_label->text(), QStringLiteral("就绪"));
        QCOMPARE(w.status_label->styleSheet(), QStringLiteral("color: #27AE60;"));
        QCOMPARE(w.file_count_label->text(), QStringLiteral("共 0 个文件"));

        QCOMPARE(w.centralWidget(), w.scroll_area);
        QVERIFY(w.scroll_area->widgetResizable());
        QCOMPARE(w.scroll_area->frameShape(), QFrame::NoFrame);
        QCOMPARE(w.scroll_area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(w.scroll_area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(h.log->dialogs.isEmpty() && h.log->warnings.isEmpty());
    }

    void panelsStandSideBySideWithTheirStretch() {
        Harness h;
        auto* content = qobject_cast<QVBoxLayout*>(h.window->scroll_area->widget()->layout());
        QVERIFY(content);
        QCOMPARE(content->contentsMargins(), QMargins(10, 10, 10, 10));
        QCOMPARE(content->spacing(), 8);
        QCOMPARE(content->count(), 3);
        auto* mode_group = qobject_cast<QGroupBox*>(content->itemAt(0)->widget());
        QVERIFY(mode_group);
        QCOMPARE(mode_group->title(), QStringLiteral("提取方式"));
        QVERIFY(mode_group->isAncestorOf(h.window->help_btn));

        auto* panels = qobject_cast<QHBoxLayout*>(content->itemAt(1)->layout());
        QVERIFY(panels);
        QCOMPARE(content->stretch(1), 1);
        QCOMPARE(panels->spacing(), 10);
        const QStringList titles = {QStringLiteral("待处理文件"), QStringLiteral("规则管理器"),
                                    QStringLiteral("提取结果")};
        const int stretches[] = {1, 2, 2};
        QCOMPARE(panels->count(), 3);
        for (int i = 0; i < 3; ++i) {
            auto* box = qobject_cast<QGroupBox*>(panels->itemAt(i)->widget());
            QVERIFY(box);
            QCOMPARE(box->title(), titles[i]);
            QCOMPARE(panels->stretch(i), stretches[i]);
        }

        auto* bottom = qobject_cast<QHBoxLayout*>(content->itemAt(2)->layout());
        QVERIFY(bottom);
        QCOMPARE(bottom->itemAt(0)->widget(), h.window->progress_bar);
        QCOMPARE(bottom->itemAt(1)->widget(), h.window->status_label);
        QVERIFY(bottom->itemAt(2)->spacerItem());
    }

    void styleSheetParsesWithRulesInOrder() {
        g_style_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(catch_style_warnings);
        {
            Harness h;
            h.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
            const QString sheet = h.window->styleSheet();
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
            int at = -1;
            for (const char* s : selectors) {
                const int found = sheet.indexOf(QLatin1String(s), at + 1);
                QVERIFY2(found > at, s);
                at = found;
            }
            QVERIFY(sheet.contains(QStringLiteral("font-family: \"微软雅黑\"; font-size: 12px; "
                                                  "background-color: #F6F6F6;")));
            QCOMPARE(sheet.count(QLatin1String("#2E86AB")), 3);
            QCOMPARE(sheet.count(QLatin1String("1px solid #E0E0E0")), 8);
        }
        qInstallMessageHandler(previous);
        QVERIFY2(g_style_warnings.isEmpty(), qPrintable(g_style_warnings.join(QLatin1Char('\n'))));
    }

    void scrollsVerticallyNeverHorizontally() {
        Harness h;
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(600, 400); // below the minimum: held at 1000 x 700
        QCoreApplication::processEvents();
        QCOMPARE(w.size(), QSize(1000, 700));
        QVERIFY(w.scroll_area->verticalScrollBar()->isVisible());
        QVERIFY(!w.scroll_area->horizontalScrollBar()->isVisible());
        w.resize(1400, 3000);
        QCoreApplication::processEvents();
        QVERIFY(!w.scroll_area->verticalScrollBar()->isVisible());
    }

    void iconBesideTheProgram() {
        // The committed icon holds the sizes a desktop asks for, and Qt reads every one.
        const QString source = QStringLiteral(VELMORA_SOURCE_ICON);
        QImageReader reader(source);
        QVERIFY(reader.canRead());
        QList<int> widths;
        for (int i = 0; i < reader.imageCount(); ++i) {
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
        const bool was_there = QFile::exists(beside);
        QFile::remove(beside);
        {
            Harness h;
            QVERIFY(h.window->windowIcon().isNull());
        }
        QVERIFY(QFile::copy(source, beside));
        {
            Harness h;
            QVERIFY(!h.window->windowIcon().isNull());
            QVERIFY(h.window->windowIcon().availableSizes().contains(QSize(32, 32)));
        }
        QFile::remove(beside);

        // Installed on Linux: /usr/bin/velmora reads /usr/share/velmora/icon.ico.
        QDir data(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmora"));
        QVERIFY(data.mkpath(QStringLiteral(".")));
        QVERIFY(QFile::copy(source, data.filePath(QStringLiteral("icon.ico"))));
        {
            Harness h;
            QVERIFY(h.window->windowIcon().availableSizes().contains(QSize(32, 32)));
        }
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
        QTest::newRow("many") << QStringLiteral("tctctct");
        QTest::newRow("custom again") << QStringLiteral("c");
    }

    void modeSwitching() {
        QFETCH(QString, clicks);
        Harness h;
        MainWindow& w = *h.window;
        ExtractRule rule;
        rule.name = QStringLiteral("工程名称");
        w.rules.append(rule);
        w.update_rule_list();
        w.template_file = QStringLiteral("/tmp/模板.docx");
        for (QChar c : clicks) {
            (c == QLatin1Char('t') ? w.radio_template : w.radio_custom)->click();
        }
        const bool custom = clicks.back() == QLatin1Char('c');
        QCOMPARE(w.extract_mode, custom ? QStringLiteral("custom") : QStringLiteral("template"));
        QCOMPARE(h.shown(w.custom_widget), custom);
        QCOMPARE(h.shown(w.template_widget), !custom);
        for (QWidget* common :
             {static_cast<QWidget*>(w.rule_list), static_cast<QWidget*>(w.btn_rule_up),
              static_cast<QWidget*>(w.btn_rule_clear)}) {
            QVERIFY(h.shown(common));
        }
        QCOMPARE(w.rules.size(), 1);
        QCOMPARE(w.rule_list->count(), 1);
        QCOMPARE(w.template_file, QStringLiteral("/tmp/模板.docx"));
    }
};

std::unique_ptr<QObject> make_shell_tests() {
    return std::make_unique<MainWindowShell>();
}

} // namespace velmora::testing

#include "test_shell.moc"
