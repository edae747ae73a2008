// The menu bar, the About dialog and the Help dialog, opened for real and looked into while modal.

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>

#include "app_info.h"
#include "app_test_util.h"
#include "suites.h"

namespace velmora::testing {

// Receives what a label's external link hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Gains one entry per call, so comparing it with a one-element list also proves the link was
    // opened just once.
    QList<QUrl> urls;
public slots:
    // Qt finds this slot at run time through the string "open" given to setUrlHandler. Renaming
    // it, or dropping it from the slots, still compiles but leaves clicks uncaught.
    void open(const QUrl& url) { urls << url; }
};

// Each test builds its own Harness, so no window or log carries over. The dialog tests register a
// callback first and then trigger the dialog. The callback only copies what it sees into locals,
// and the checks come after the dialog has closed, because a failing QCOMPARE inside the lambda
// would leave just the lambda, possibly with the dialog still open.
class MenuAndDialogs : public QObject {
    Q_OBJECT

    static QAction* action(MainWindow& w, const QString& text) {
        // Looks one level deep, so every entry of the menu bar must own a menu. The text is
        // compared whole, including any "&" mnemonic, and the first match wins. Callers use the
        // result unchecked, so they must pass a text that menuBarHoldsOneMenuWithTwoActions also
        // expects.
        for (QAction* menu : w.menuBar()->actions()) {
            for (QAction* a : menu->menu()->actions()) {
                if (a->text() == text) {
                    return a;
                }
            }
        }
        return nullptr;
    }

private slots:
    void menuBarHoldsOneMenuWithTwoActions() {
        Harness h;
        const QList<QAction*> menus = h.window->menuBar()->actions();
        // QCOMPARE returns from the test on a mismatch, so the indexing below is reached only with
        // the expected number of entries.
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0]->text(), QStringLiteral("关于我们(&B)"));
        const QList<QAction*> actions = menus[0]->menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("软件介绍"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Ostrel官网"));
    }

    void websiteOpensInTheBrowser() {
        Harness h;
        QVERIFY(QUrl(website_address()).isValid());
        // The prefix admits both http and https.
        QVERIFY(QUrl(website_address()).scheme().startsWith(QLatin1String("http")));
        action(*h.window, QStringLiteral("Ostrel官网"))->trigger();
        // No URL handler is installed here: the menu action's address arrives in the harness log,
        // unlike the About dialog's link, which goes through QDesktopServices.
        QCOMPARE(h.log->urls, QList<QUrl>{QUrl(website_address())});
        QVERIFY(h.log->warnings.isEmpty() && h.log->informations.isEmpty());
    }

    void aboutDialog() {
        Harness h;
        UrlCatcher catcher;
        const QUrl site(website_address());
        // Routes every URL with the site's scheme to the catcher instead of the browser. It has to
        // be in place before the dialog opens, since the link is clicked while the dialog is
        // modal.
        QDesktopServices::setUrlHandler(site.scheme(), &catcher, "open");

        QString title, link_html;
        QSize size, min, max;
        // The flags start at the opposite of what is expected, so a callback that never ran, or a
        // label that was never found, fails the checks.
        bool help_hint = true, opens_links = false, open_after_link = false;
        bool closed_by_escape = false;
        QStringList labels;
        QString intro;
        on_next_modal([&](QDialog* d) {
            title = d->windowTitle();
            size = d->size();
            min = d->minimumSize();
            max = d->maximumSize();
            help_hint = d->windowFlags().testFlag(Qt::WindowContextHelpButtonHint);
            for (QLabel* l : d->findChildren<QLabel*>()) {
                labels << l->text();
                if (l->text().contains(QLatin1String("<a "))) {
                    link_html = l->text();
                    opens_links = l->openExternalLinks();
                    // The click lands on the label's centre, so the link text has to cover that
                    // point for the URL to be opened.
                    QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
                }
            }
            if (auto* edit = d->findChild<QTextEdit*>()) {
                intro = edit->toPlainText();
            }
            // Read between the link click and Escape, which separates "the link leaves the dialog
            // open" from "Escape closes it".
            open_after_link = d->isVisible();
            QTest::keyClick(d, Qt::Key_Escape);
            closed_by_escape = !d->isVisible();
        });
        action(*h.window, QStringLiteral("软件介绍"))->trigger();
        // Done before the first check, because a failing check returns at once and would leave the
        // handler registered for later tests.
        QDesktopServices::unsetUrlHandler(site.scheme());

        QCOMPARE(title, QStringLiteral("关于 Velmora"));
        QCOMPARE(size, QSize(450, 350));
        // Equal minimum and maximum sizes are what make the dialog fixed at 450 by 350.
        QCOMPARE(min, QSize(450, 350));
        QCOMPARE(max, QSize(450, 350));
        QVERIFY(!help_hint);
        QVERIFY(labels.contains(QStringLiteral("Velmora")));
        QVERIFY(labels.contains(QStringLiteral("版本：1.0.0")));
        QVERIFY(link_html.contains(QStringLiteral("href=\"%1\"").arg(website_address())));
        QVERIFY(link_html.contains(QStringLiteral("访问Ostrel官网 →")));
        QVERIFY(opens_links);
        QCOMPARE(catcher.urls, QList<QUrl>{site});
        QVERIFY(open_after_link);
        QVERIFY(closed_by_escape);
        QVERIFY(intro.contains(QStringLiteral("Velmora 是一款专业的Word文档内容提取软件")));
        QVERIFY(intro.contains(QStringLiteral("关键词提取（整段、关键词后、两关键词之间）")));
        QVERIFY(intro.contains(
            QStringLiteral("适用场景：合同提取、报告汇总、数据整理等批量文档处理工作。")));
    }

    void helpDialog() {
        Harness h;
        QString title, text;
        QSize min, max, grown;
        bool help_hint = true, wraps = false, rich = false, closed_by_button = false;
        // Both policies start at values other than the expected ones, so a missing scroll area
        // cannot pass.
        Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAsNeeded, vertical = Qt::ScrollBarAlwaysOff;
        on_next_modal([&](QDialog* d) {
            title = d->windowTitle();
            min = d->minimumSize();
            max = d->maximumSize();
            help_hint = d->windowFlags().testFlag(Qt::WindowContextHelpButtonHint);
            // Asks for far more than the maximum; Qt clamps the request, so 2000 by 2000 should
            // end as 700 by 500.
            d->resize(2000, 2000);
            grown = d->size();
            if (auto* scroll = d->findChild<QScrollArea*>()) {
                horizontal = scroll->horizontalScrollBarPolicy();
                vertical = scroll->verticalScrollBarPolicy();
                if (auto* label = qobject_cast<QLabel*>(scroll->widget())) {
                    text = label->text();
                    wraps = label->wordWrap();
                    rich = label->textFormat() == Qt::RichText;
                }
            }
            for (QPushButton* b : d->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("关闭")) {
                    b->click();
                }
            }
            // Read after the click, so the dialog object must outlive its own closing. Without a
            // button of that text the dialog is still visible here and the flag stays false.
            closed_by_button = !d->isVisible();
        });
        child<QPushButton>(*h.window, "help_button")->click();

        QCOMPARE(title, QStringLiteral("使用教程"));
        QCOMPARE(min, QSize(600, 450));
        QCOMPARE(max, QSize(700, 500));
        QCOMPARE(grown, QSize(700, 500));
        QVERIFY(!help_hint);
        QCOMPARE(horizontal, Qt::ScrollBarAlwaysOff);
        QCOMPARE(vertical, Qt::ScrollBarAsNeeded);
        QVERIFY(wraps && rich);
        QVERIFY(closed_by_button);

        // The outline in order, from the title to the last example.
        const QStringList outline = {QStringLiteral("Velmora - 使用教程"),
                                     QStringLiteral("一、准备工作"),
                                     QStringLiteral("二、添加文件"),
                                     QStringLiteral("三、选择提取方式"),
                                     QStringLiteral("方式一：自定义规则提取"),
                                     QStringLiteral("规则类型说明："),
                                     QStringLiteral("- 序号从0开始，如第1张图片序号为0"),
                                     QStringLiteral("序号输入说明（行号/列号/表格序号从1开始）："),
                                     QStringLiteral("表格序号多选格式："),
                                     QStringLiteral("方式二：模板中提取"),
                                     QStringLiteral("四、预览与提取"),
                                     QStringLiteral("五、导出Excel"),
                                     QStringLiteral("六、输出格式"),
                                     QStringLiteral("七、示例"),
                                     QStringLiteral("提取图片（按表格位置）："),
                                     QStringLiteral("图片列号：2（图片在第2列）")};
        // Starting at -1 makes the first search begin at 0. Each later search begins one past the
        // start of the previous match: a piece found at 40 sends the next search to 41. A piece
        // that is missing, or stands only earlier, gives -1, which is never greater than the
        // current position.
        int at = -1;
        for (const QString& piece : outline) {
            const int found = text.indexOf(piece, at + 1);
            QVERIFY2(found > at, qPrintable(piece));
            at = found;
        }
        // Pictures count from 0 while rows, columns and tables count from 1; this guards against
        // the two being mixed up.
        QVERIFY(!text.contains(QStringLiteral("序号从1开始，如第1张图片序号为0")));
        // It knows what the window offers, and says nothing the workbook contradicts.
        for (const QString& piece :
             {QStringLiteral("「保存规则」"), QStringLiteral("「加载规则」"),
              QStringLiteral("拖到窗口中"), QStringLiteral("拖到「模板文件」一栏"),
              QStringLiteral("拖到「输出目录」一栏"), QStringLiteral(".doc 文件"),
              QStringLiteral("LibreOffice"), QStringLiteral("文件名_模板.docx"),
              QStringLiteral("结果已过期，请重新提取"), QStringLiteral("是否替换"),
              QStringLiteral("控件标签/标题"), QStringLiteral("「查看文档结构」"),
              QStringLiteral("双击")}) {
            QVERIFY2(text.contains(piece), qPrintable(piece));
        }
        QVERIFY(!text.contains(QStringLiteral("每行对应一个Word文档")));
        // Every rule type and picture setting by the name the editor gives it.
        for (const RuleTypeChoice& choice : rule_type_choices()) {
            // The search runs over the label's markup, not its rendered text, so a name holding
            // characters that HTML escapes would have to be matched in escaped form.
            QVERIFY2(text.contains(choice.combo_text), qPrintable(choice.combo_text));
        }
        for (const PictureModeChoice& choice : picture_mode_choices()) {
            // Each setting has to appear twice: quoted in 「」 and again after "图片位置：".
            QVERIFY2(text.contains(QStringLiteral("「%1」").arg(choice.combo_text)) &&
                         text.contains(QStringLiteral("图片位置：%1").arg(choice.combo_text)),
                     qPrintable(choice.combo_text));
        }
        QVERIFY(!text.contains(QStringLiteral("图片模式")));
        QVERIFY(text.contains(QStringLiteral("（如&quot;工程名称：&quot;之后的内容）")));
        QVERIFY(text.contains(QStringLiteral("color: #F39C12;\">七、示例")));
        // The outline has seven numbered sections; the seventh has its own colour, checked above,
        // so six green headings are expected.
        QCOMPARE(text.count(QStringLiteral("<h3 style=\"color: #27AE60;\">")), 6);
    }
};

std::unique_ptr<QObject> make_dialog_tests() {
    return std::make_unique<MenuAndDialogs>();
}

} // namespace velmora::testing

#include "test_dialogs.moc"
