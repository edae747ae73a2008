// "自动识别": rules found from the loaded documents in the background, offered in a dialog of
// ticked rows whose names can be edited; the ticked ones take the rule list's place, asked first
// when it holds rules.

#include <atomic>
#include <memory>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app_documents.h"
#include "app_test_util.h"
#include "suggest_rules.h"
#include "suites.h"

namespace velmora::testing {
namespace {

// What a test saw of the dialog while it stood open.
struct Seen {
    bool shown = false;
    QStringList headers;
    QStringList names;
    QList<bool> ticked;
    QStringList first_row;  // the texts of the row named 工程名称
    QString summary;
};

Seen look_at(QDialog* dialog) {
    Seen seen;
    seen.shown = true;
    auto* table = child<QTableWidget>(*dialog, "suggested_rules");
    for (int c = 0; c < table->columnCount(); ++c) {
        seen.headers << table->horizontalHeaderItem(c)->text();
    }
    for (int r = 0; r < table->rowCount(); ++r) {
        seen.names << table->item(r, 0)->text();
        seen.ticked << (table->item(r, 0)->checkState() == Qt::Checked);
        if (table->item(r, 0)->text() == QStringLiteral("工程名称")) {
            for (int c = 0; c < table->columnCount(); ++c) {
                seen.first_row << (table->item(r, c) ? table->item(r, c)->text() : QString());
            }
        }
    }
    seen.summary = child<QLabel>(*dialog, "suggest_summary")->text();
    return seen;
}

// Closes every modal dialog that runs while it lives, and counts them: a test that expects none
// fails instead of hanging, and nothing of it outlives the test.
class ModalCloser {
public:
    ModalCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++closed;
                dialog->reject();
            }
        });
        timer_.start(5);
    }
    int closed = 0;

private:
    QTimer timer_;
};

int row_named(QTableWidget* table, const QString& name) {
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == name) {
            return r;
        }
    }
    return -1;
}

QStringList rule_names(const QList<ExtractRule>& rules) {
    QStringList names;
    for (const ExtractRule& r : rules) {
        names << r.name;
    }
    return names;
}

} // namespace

class AutoSuggest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // `count` forms a.docx, b.docx, ... loaded the way the user does it.
    void load_forms(Harness& h, int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << write_form(dir->filePath(QStringLiteral("%1.docx").arg(QChar('a' + i))), i);
        }
        h.log->file_lists = {paths};
        h.window->file_panel().add_files();
        h.window->runs().wait();
    }

    static QPushButton* suggest_button(MainWindow& w) { return child<QPushButton>(w, "suggest"); }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    // In custom mode only (its place beside "查看文档结构" is the results panel's layout test);
    // with fewer than two documents it says that two of one layout are needed and starts nothing.
    void buttonInCustomModeNeedsTwoDocuments() {
        Harness h;
        MainWindow& w = *h.window;
        QPushButton* suggest = suggest_button(w);
        QVERIFY(h.shown(suggest));
        w.session().set_mode(Session::Mode::Template);
        QVERIFY(!h.shown(suggest));
        w.session().set_mode(Session::Mode::Custom);
        QVERIFY(h.shown(suggest));

        const ModalCloser dialogs;
        for (int count : {0, 1}) {
            if (count == 1) {
                load_forms(h, 1);
            }
            h.log->warnings.clear();
            suggest->click();
            QTest::qWait(20);
            QCOMPARE(dialogs.closed, 0);
            QCOMPARE(h.log->warnings.size(), 1);
            QCOMPARE(h.log->warnings[0].text, suggest_needs_two_text());
        }
        QVERIFY(w.session().rules().isEmpty());
    }

    // The dialog lists every rule ticked, with its type, place and values on the first three
    // documents under their names; an unticked row is left out, an edited name is taken, and
    // into an empty list the rules go without a question.
    void dialogAddsTheTickedRulesAsNamed() {
        Harness h;
        MainWindow& w = *h.window;
        load_forms(h, 4);
        Seen seen;
        on_next_modal([&](QDialog* dialog) {
            seen = look_at(dialog);
            auto* table = child<QTableWidget>(*dialog, "suggested_rules");
            table->item(row_named(table, QStringLiteral("施工单位")), 0)
                ->setCheckState(Qt::Unchecked);
            table->item(row_named(table, QStringLiteral("工程名称")), 0)
                ->setText(QStringLiteral(" 项目名称 "));
            child<QPushButton>(*dialog, "add_suggested")->click();
        });
        suggest_button(w)->click();

        QVERIFY(seen.shown);
        QCOMPARE(seen.headers, (QStringList{QStringLiteral("规则名称"), QStringLiteral("规则类型"),
                                            QStringLiteral("位置"), QStringLiteral("a.docx"),
                                            QStringLiteral("b.docx"), QStringLiteral("c.docx")}));
        QVERIFY2(seen.names.contains(QStringLiteral("施工单位")), qPrintable(seen.names.join(QLatin1Char('|'))));
        QVERIFY(!seen.ticked.contains(false));
        QCOMPARE(seen.first_row,
                 (QStringList{QStringLiteral("工程名称"), rule_type_label(RuleType::KEYWORD_AFTER),
                              QStringLiteral("“工程名称：”之后"), QStringLiteral("一号楼0"),
                              QStringLiteral("一号楼1"), QStringLiteral("一号楼2")}));
        QVERIFY(seen.summary.startsWith(QStringLiteral("从 4 份文档中识别出")));

        QStringList expected = seen.names;
        expected.removeAll(QStringLiteral("施工单位"));
        expected.replace(expected.indexOf(QStringLiteral("工程名称")), QStringLiteral("项目名称"));
        QCOMPARE(rule_names(w.session().rules()), expected);
        QVERIFY(h.log->questions.isEmpty());
        // What the rules give is what the dialog showed.
        w.results_panel().preview_results();
        QCOMPARE(w.session().results().at(0).rule_name, expected.at(0));
    }

    // Rules already in the list: "取消" in the dialog asks nothing and changes nothing; "添加所选规则"
    // asks as loading a rules file does, and only a yes replaces them.
    void rulesInTheListAreReplacedOnlyWhenTheUserAgrees_data() {
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("agree");
        QTest::newRow("dialog cancelled") << false << false;
        QTest::newRow("replacing declined") << true << false;
        QTest::newRow("replacing agreed") << true << true;
    }
    void rulesInTheListAreReplacedOnlyWhenTheUserAgrees() {
        QFETCH(bool, add);
        QFETCH(bool, agree);
        Harness h;
        MainWindow& w = *h.window;
        load_forms(h, 3);
        ExtractRule mine;
        mine.name = QStringLiteral("我的规则");
        mine.type = RuleType::KEYWORD_AFTER;
        mine.keyword = QStringLiteral("工程名称：");
        w.session().set_rules({mine});
        h.log->answers = {agree};
        int offered = 0;
        on_next_modal([&](QDialog* dialog) {
            offered = child<QTableWidget>(*dialog, "suggested_rules")->rowCount();
            if (add) {
                child<QPushButton>(*dialog, "add_suggested")->click();
            } else {
                button(*dialog, QStringLiteral("取消"))->click();
            }
        });
        suggest_button(w)->click();

        QVERIFY(offered > 0);
        QCOMPARE(h.log->questions.size(), add ? 1 : 0);
        if (add) {
            QCOMPARE(h.log->questions[0].title, QStringLiteral("替换规则"));
            QCOMPARE(h.log->questions[0].text,
                     QStringLiteral("规则列表中已有 1 个规则。\n用自动识别结果中的 %1 个规则替换它们吗？")
                         .arg(offered));
        }
        QCOMPARE(w.session().rules().size(), add && agree ? offered : 1);
        QCOMPARE(w.session().rules().first().name == mine.name, !(add && agree));
    }

    // On the worker thread with the progress bar counting every step; "取消" stops it, no dialog
    // comes, and the rules stay as they were.
    void runsInTheBackgroundAndCancels() {
        Harness h(true);
        MainWindow& w = *h.window;
        load_forms(h, 3);
        int last_done = -1;
        int last_total = -1;
        connect(&w.runs(), &RunControl::progress, this, [&](int done, int total, const QString&) {
            last_done = done;
            last_total = total;
        });
        const ModalCloser dialogs;
        suggest_button(w)->click();
        QVERIFY(w.runs().busy());
        QCOMPARE(status_text(w), QStringLiteral("正在识别规则…"));
        w.runs().wait();
        QCOMPARE(dialogs.closed, 1);
        QCOMPARE(last_total, 6); // each of the three documents read, then checked
        QCOMPARE(last_done, 6);

        auto released = std::make_shared<std::atomic<bool>>(false);
        h.steps->set([released](int) {
            for (int i = 0; !*released && i < 2000; ++i) {
                QThread::msleep(5);
            }
        });
        suggest_button(w)->click();
        QVERIFY(!suggest_button(w)->isEnabled());
        child<QPushButton>(w, "cancel_button")->click();
        *released = true;
        w.runs().wait();
        QCOMPARE(dialogs.closed, 1);
        QCOMPARE(status_text(w), QStringLiteral("已取消自动识别，规则保持不变"));
        QVERIFY(w.session().rules().isEmpty());
        QVERIFY(suggest_button(w)->isEnabled());
    }
};

std::unique_ptr<QObject> make_suggest_tests() {
    return std::make_unique<AutoSuggest>();
}

} // namespace velmora::testing

#include "test_suggest.moc"
