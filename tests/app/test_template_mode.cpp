// Template mode: choosing a template turns its placeholders into the rule list; preparing one
// opens the first document on the desktop.

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app_documents.h"
#include "app_test_util.h"
#include "suites.h"

namespace velmora::testing {

class TemplateMode : public QObject {
    Q_OBJECT

    static QStringList rows(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    }
    // A custom rule, so that a replaced rule list shows.
    static void add_custom_rule(MainWindow& w) {
        w.rule_name->setText(QStringLiteral("自定义"));
        w.keyword1->setText(QStringLiteral("工程名称"));
        w.btn_add_rule->click();
    }

    std::unique_ptr<QTemporaryDir> dir;

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void chosenTemplateReplacesTheRules() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        const QString path = write_form_template(dir->filePath(QStringLiteral("模板.docx")));
        h.log->files = QStringList{path, path};

        w.btn_select_template->click();
        QCOMPARE(h.log->dialogs, QStringList{QStringLiteral("选择模板文件||Word文档 (*.docx)")});
        QCOMPARE(w.template_file, path);
        QCOMPARE(w.template_path->text(), path);
        QCOMPARE(
            rows(w.rule_list),
            (QStringList{QStringLiteral("工程名称 (占位符)"), QStringLiteral("结论 (占位符)"),
                         QStringLiteral("施工单位 (占位符)"), QStringLiteral("现场照片 (图片)")}));
        QCOMPARE(w.rules.size(), 4);
        QCOMPARE(w.rules[0].keyword, QStringLiteral("段落_0"));
        QCOMPARE(w.rules[2].type, RuleType::PLACEHOLDER);
        QCOMPARE(w.rules[2].table_index, 1);
        QCOMPARE(w.rules[2].row, 2);
        QCOMPARE(w.rules[2].column, std::optional<int>(2));
        QCOMPARE(w.rules[3].type, RuleType::IMAGE);
        QCOMPARE(w.rules[3].column, std::optional<int>(3));
        QCOMPARE(h.log->informations.size(), 1);
        QCOMPARE(h.log->informations[0].title, QStringLiteral("模板加载成功"));
        QCOMPARE(h.log->informations[0].text, QStringLiteral("已加载 4 个提取规则"));

        const QList<ExtractRule> first = w.rules;
        w.select_template(); // the same template again: the same rules, in the same order
        QVERIFY(w.rules == first);
        QCOMPARE(w.rule_list->count(), 4);
        QVERIFY(h.log->warnings.isEmpty());
    }

    void templateWithoutPlaceholdersEmptiesTheRules() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        h.log->files = QStringList{write_form(dir->filePath(QStringLiteral("无占位符.docx")), 1)};
        w.select_template();
        QVERIFY(w.rules.isEmpty());
        QCOMPARE(w.rule_list->count(), 0);
        QCOMPARE(h.log->informations.last().text, QStringLiteral("已加载 0 个提取规则"));
    }

    void cancelledDialogChangesNothing() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        w.select_template();
        QVERIFY(w.template_file.isEmpty());
        QVERIFY(w.template_path->text().isEmpty());
        QCOMPARE(w.rules.size(), 1);
        QVERIFY(h.log->informations.isEmpty() && h.log->warnings.isEmpty());
    }

    void unreadableTemplateKeepsTheRules() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        const QString bad = dir->filePath(QStringLiteral("坏.docx"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a zip package");
        f.close();
        h.log->files = QStringList{bad};
        w.select_template();
        QCOMPARE(w.template_file, bad);
        QCOMPARE(w.rules.size(), 1);
        QCOMPARE(w.rule_list->count(), 1);
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("模板加载失败"));
        // The reader's own text, naming the file.
        QVERIFY2(h.log->warnings[0].text.contains(bad), qPrintable(h.log->warnings[0].text));
        QVERIFY(h.log->informations.isEmpty());
    }

    void missingTemplateIsIgnoredSilently() {
        Harness h;
        MainWindow& w = *h.window;
        add_custom_rule(w);
        const QString gone = dir->filePath(QStringLiteral("已删除.docx"));
        h.log->files = QStringList{gone};
        w.select_template();
        QCOMPARE(w.template_path->text(), gone);
        QCOMPARE(w.rules.size(), 1);
        QVERIFY(h.log->warnings.isEmpty() && h.log->informations.isEmpty());
        w.template_file.clear();
        w.load_template_rules(); // no template at all: nothing either
        QCOMPARE(w.rules.size(), 1);
        QVERIFY(h.log->warnings.isEmpty() && h.log->informations.isEmpty());
    }

    void createTemplateNeedsADocument() {
        Harness h;
        MainWindow& w = *h.window;
        w.btn_create_template->click();
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("warning:提示")});
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("请先添加文件"));
        QVERIFY(w.template_file.isEmpty());
        QVERIFY(h.log->urls.isEmpty());
    }

    void createTemplateOpensTheFirstDocument_data() {
        QTest::addColumn<bool>("desktop_opens");
        QTest::newRow("desktop opens it") << true;
        QTest::newRow("no application for .docx") << false;
    }
    void createTemplateOpensTheFirstDocument() {
        QFETCH(bool, desktop_opens);
        Harness h;
        MainWindow& w = *h.window;
        h.log->open_url_answer = desktop_opens;
        const QString first = write_form(dir->filePath(QStringLiteral("第一份.docx")), 1);
        h.log->file_lists = {{first, write_form(dir->filePath(QStringLiteral("第二份.docx")), 2)}};
        w.add_files();
        add_custom_rule(w);

        w.btn_create_template->click();
        QCOMPARE(w.template_file, first);
        QCOMPARE(w.template_path->text(), first);
        // The explanation first; the document opens once the user has closed it.
        QCOMPARE(h.log->sequence,
                 (QStringList{QStringLiteral("information:模板说明"), QStringLiteral("url")}));
        QCOMPARE(h.log->informations[0].text,
                 QStringLiteral("请在弹出的文件管理器中编辑模板：\n\n1. 打开模板文件\n"
                                "2. 将要提取的内容用占位符替换\n3. 占位符格式：[字段名称]\n"
                                "4. 保存后重新选择此模板"));
        QCOMPARE(h.log->urls, QList<QUrl>{QUrl::fromLocalFile(first)});
        // Preparing loads no rules, and whatever the desktop answered the window goes on.
        QCOMPARE(w.rules.size(), 1);
        QVERIFY(h.log->warnings.isEmpty());
        QVERIFY(w.btn_select_template->isEnabled());
    }
};

std::unique_ptr<QObject> make_template_mode_tests() {
    return std::make_unique<TemplateMode>();
}

} // namespace velmora::testing

#include "test_template_mode.moc"
