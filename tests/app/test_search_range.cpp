// The rule editor's "查找范围": shown for the keyword and form-field rules only, read into the
// rule and back, and named in the rule list when it is not the body.

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "app_test_util.h"
#include "suites.h"

namespace velmora::testing {
namespace {

const RuleType kSearching[] = {RuleType::KEYWORD_AFTER, RuleType::KEYWORD_BETWEEN,
                               RuleType::PARAGRAPH, RuleType::CONTENT_CONTROL};

class SearchRange : public QObject {
    Q_OBJECT

private slots:
    void shownForTheRulesThatSearch() {
        Harness h;
        MainWindow& w = *h.window;
        QCOMPARE(w.search_in_label->text(), QStringLiteral("查找范围:"));
        QStringList entries;
        for (int i = 0; i < w.search_in_combo->count(); ++i) {
            entries << w.search_in_combo->itemText(i);
        }
        QCOMPARE(entries, (QStringList{QStringLiteral("正文"), QStringLiteral("页眉页脚"),
                                       QStringLiteral("文本框"), QStringLiteral("全部")}));
        QCOMPARE(w.search_in_combo->currentIndex(), 0);
        for (const RuleTypeChoice& choice : rule_type_choices()) {
            choose_rule_type(w, choice.type);
            const bool searches = std::find(std::begin(kSearching), std::end(kSearching),
                                            choice.type) != std::end(kSearching);
            QVERIFY2(h.shown(w.search_in_combo) == searches, qPrintable(choice.combo_text));
            QVERIFY2(h.shown(w.search_in_label) == searches, qPrintable(choice.combo_text));
        }
    }

    void addedWithTheRuleAndFilledBack() {
        Harness h;
        MainWindow& w = *h.window;
        const SearchIn places[] = {SearchIn::HEADERS_FOOTERS, SearchIn::TEXT_BOXES, SearchIn::ALL,
                                   SearchIn::BODY};
        int i = 0;
        for (const RuleType type : kSearching) {
            choose_rule_type(w, type);
            w.search_in_combo->setCurrentIndex(search_in_position(places[i % 4]));
            w.rule_name->setText(QStringLiteral("规则%1").arg(i));
            w.keyword1->setText(QStringLiteral("编号"));
            w.add_rule();
            QVERIFY(w.rules.last().search_in == places[i % 4]);
            ++i;
        }
        // A position rule reads the body, whatever the hidden combo stands at.
        w.search_in_combo->setCurrentIndex(search_in_position(SearchIn::ALL));
        choose_rule_type(w, RuleType::CELL);
        w.rule_name->setText(QStringLiteral("单元格"));
        w.add_rule();
        QVERIFY(w.rules.last().search_in == SearchIn::BODY);

        // Filling the editor from a rule and adding gives the rule back, range included.
        for (const ExtractRule& rule : QList<ExtractRule>(w.rules)) {
            w.search_in_combo->setCurrentIndex(0);
            QVERIFY(w.fill_editor(rule));
            w.add_rule();
            QVERIFY2(w.rules.last() == rule, qPrintable(rule.name));
        }
    }

    void listNamesARangeOtherThanTheBody() {
        Harness h;
        MainWindow& w = *h.window;
        ExtractRule header;
        header.name = QStringLiteral("报告编号");
        header.keyword = QStringLiteral("报告编号");
        header.search_in = SearchIn::HEADERS_FOOTERS;
        ExtractRule body = header;
        body.search_in = SearchIn::BODY;
        ExtractRule control = header;
        control.type = RuleType::CONTENT_CONTROL;
        control.search_in = SearchIn::ALL;
        w.rules = {header, body, control};
        w.update_rule_list();
        QCOMPARE(w.rule_list->item(0)->text(), QStringLiteral("报告编号 (关键词后 - 页眉页脚)"));
        QCOMPARE(w.rule_list->item(1)->text(), QStringLiteral("报告编号 (关键词后)"));
        QCOMPARE(w.rule_list->item(2)->text(), QStringLiteral("报告编号 (内容控件 - 全部)"));
    }
};

} // namespace

std::unique_ptr<QObject> make_search_range_tests() {
    return std::make_unique<SearchRange>();
}

} // namespace velmora::testing

#include "test_search_range.moc"
