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

// The rule types for which the editor must show the range. The first test takes a type missing
// from this array as one that hides the combo, so a new searching type has to be entered here too.
const RuleType kSearching[] = {RuleType::KEYWORD_AFTER, RuleType::KEYWORD_BETWEEN,
                               RuleType::PARAGRAPH, RuleType::CONTENT_CONTROL};

// Each slot builds its own Harness, so a rule or combo position left by one test can't reach the
// next. Q_OBJECT in a .cpp file needs the .moc include at the file's end.
class SearchRange : public QObject {
    Q_OBJECT

private slots:
    void shownForTheRulesThatSearch() {
        Harness h;
        MainWindow& w = *h.window;
        auto* combo = child<QComboBox>(w, "search_in");
        QLabel* label = nullptr;
        // The label is found through its buddy, the link that lets a label's mnemonic move the
        // focus to the combo, so this loop tests that link as well.
        for (QLabel* l : editor(w).findChildren<QLabel*>()) {
            if (l->buddy() == combo) {
                label = l;
            }
        }
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("查找范围:"));
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) {
            entries << combo->itemText(i);
        }
        // The lists are compared by position, so the order of the entries counts as well as their
        // words.
        QCOMPARE(entries, (QStringList{QStringLiteral("正文"), QStringLiteral("页眉页脚"),
                                       QStringLiteral("文本框"), QStringLiteral("全部")}));
        QCOMPARE(combo->currentIndex(), 0);
        for (const RuleTypeChoice& choice : rule_type_choices()) {
            choose_rule_type(w, choice.type);
            // std::find gives the end of the array for a type not in it. Comparing for equality
            // then checks both ways: CELL must hide the combo and its label, PARAGRAPH must show
            // them.
            const bool searches = std::find(std::begin(kSearching), std::end(kSearching),
                                            choice.type) != std::end(kSearching);
            QVERIFY2(h.shown(combo) == searches, qPrintable(choice.combo_text));
            QVERIFY2(h.shown(label) == searches, qPrintable(choice.combo_text));
        }
    }

    void addedWithTheRuleAndFilledBack() {
        Harness h;
        MainWindow& w = *h.window;
        // Paired with kSearching by position: KEYWORD_AFTER gets HEADERS_FOOTERS and so on to
        // CONTENT_CONTROL with BODY. The index i % 4 stays inside this array if kSearching grows.
        const SearchIn places[] = {SearchIn::HEADERS_FOOTERS, SearchIn::TEXT_BOXES, SearchIn::ALL,
                                   SearchIn::BODY};
        int i = 0;
        for (const RuleType type : kSearching) {
            edit_entry(w, [&](RuleEntry& e) {
                e.type = type;
                e.search_in = places[i % 4];
                e.name = QStringLiteral("规则%1").arg(i);
                e.keyword1 = QStringLiteral("编号");
            });
            editor(w).add_rule();
            QVERIFY(w.session().rules().last().search_in == places[i % 4]);
            ++i;
        }
        // A position rule reads the body, whatever the hidden combo stands at.
        edit_entry(w, [](RuleEntry& e) {
            e.search_in = SearchIn::ALL;
            e.type = RuleType::CELL;
            e.name = QStringLiteral("单元格");
        });
        editor(w).add_rule();
        QVERIFY(w.session().rules().last().search_in == SearchIn::BODY);

        // Filling the editor from a rule and adding gives the rule back, range included.
        for (const ExtractRule& rule : QList<ExtractRule>(w.session().rules())) {
            // The combo is put back to BODY first, so a fill() that left the range alone would
            // fail: 规则0 has HEADERS_FOOTERS. The loop runs over a copy because add_rule() appends
            // to the session's own list.
            edit_entry(w, [](RuleEntry& e) { e.search_in = SearchIn::BODY; });
            QVERIFY(editor(w).fill(rule));
            editor(w).add_rule();
            QVERIFY2(w.session().rules().last() == rule, qPrintable(rule.name));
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
        // Differs from header in the range alone, so the missing " - 页眉页脚" in its row can come
        // from nothing else.
        body.search_in = SearchIn::BODY;
        ExtractRule control = header;
        control.type = RuleType::CONTENT_CONTROL;
        control.search_in = SearchIn::ALL;
        w.session().set_rules({header, body, control});
        QCOMPARE(w.rule_panel().rows(),
                 (QStringList{QStringLiteral("报告编号 (关键词后 - 页眉页脚)"),
                              QStringLiteral("报告编号 (关键词后)"),
                              QStringLiteral("报告编号 (内容控件 - 全部)")}));
    }
};

} // namespace

std::unique_ptr<QObject> make_search_range_tests() {
    return std::make_unique<SearchRange>();
}

} // namespace velmora::testing

#include "test_search_range.moc"
