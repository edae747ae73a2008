// Rule sets: "保存规则" writes the rule list as a rules file and "加载规则" reads one back in
// place of the list; the batch command runs the same files.

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "app_documents.h"
#include "app_test_util.h"
#include "json_report.h"
#include "rules_file.h"
#include "suites.h"

namespace velmora {
// Prints a rule that differs (defined with the rule editor's tests).
char* toString(const ExtractRule& r);
} // namespace velmora

namespace velmora::testing {
namespace {

// Sets only the name and type. The other fields keep the defaults of ExtractRule, so a caller
// fills in just those its case is about and the rest stay as an untouched rule has them.
ExtractRule rule_of(const QString& name, RuleType type) {
    ExtractRule r;
    r.name = name;
    r.type = type;
    return r;
}

// One rule of every type, every optional field both absent and present, and texts that a
// file format can garble: quotes, a backslash, line breaks, untrimmed spaces, a character
// beyond the BMP (a UTF-16 surrogate pair).
QList<ExtractRule> every_kind_of_rule() {
    QList<ExtractRule> rules;
    // The quotes and the backslash have to be escaped inside a JSON string; unescaped, they would
    // end the string early or change the next character.
    ExtractRule after = rule_of(QStringLiteral("工程\"名称\"\\"), RuleType::KEYWORD_AFTER);
    // The spaces at both ends belong to the keyword. A reader or writer that trimmed it would
    // return a different rule.
    after.keyword = QStringLiteral(" 工程名称： ");
    rules << after;
    ExtractRule between = rule_of(QStringLiteral("日期"), RuleType::KEYWORD_BETWEEN);
    between.keyword = QStringLiteral("验收日期：");
    // A raw line break is not allowed inside a JSON string, so this one survives only if it is
    // written as an escape and turned back on reading.
    between.keyword2 = QStringLiteral("至\n止");
    rules << between;
    ExtractRule paragraph = rule_of(QStringLiteral("结论 𠀀"), RuleType::PARAGRAPH);
    // The closing tab tests two things at once: it is a control character that needs an escape,
    // and it is white space that trimming would remove.
    paragraph.keyword = QStringLiteral("验收结论\t");
    rules << paragraph;
    ExtractRule cell = rule_of(QStringLiteral("单位"), RuleType::CELL);
    cell.table_index = 2;
    cell.row = 3;
    cell.column = 4;
    rules << cell;
    ExtractRule row = rule_of(QStringLiteral("表头"), RuleType::ROW);
    row.table_index = 5;
    row.row = 7;
    rules << row;
    ExtractRule one_table = rule_of(QStringLiteral("整表"), RuleType::TABLE);
    one_table.table_index = 2;
    rules << one_table;
    ExtractRule merged = rule_of(QStringLiteral("合并"), RuleType::TABLE);
    // Uses the list field where the rule before it uses the single table_index, so a file that
    // kept only one of the two would fail here.
    merged.table_indices = QList<int>{1, 2, 3};
    rules << merged;
    ExtractRule empty_list = rule_of(QStringLiteral("空列表"), RuleType::TABLE);
    // Present but empty, which is not the same as absent: has_value() is true and the size is 0. A
    // writer that left out empty lists would lose the difference.
    empty_list.table_indices = QList<int>{};
    rules << empty_list;
    ExtractRule by_number = rule_of(QStringLiteral("图"), RuleType::IMAGE);
    // Zero is a real value here. Code that tested the number instead of has_value() would drop it
    // from the file.
    by_number.image_index = 0;
    rules << by_number;
    ExtractRule by_position = rule_of(QStringLiteral("照片"), RuleType::IMAGE);
    by_position.table_index = 1;
    by_position.row = 2;
    by_position.column = 3;
    rules << by_position;
    ExtractRule placeholder = rule_of(QStringLiteral("施工单位"), RuleType::PLACEHOLDER);
    placeholder.keyword = QStringLiteral("表格_1_行_2_列_2");
    // The column is set on a rule whose keyword already names a place. It has to come back too, so
    // the file cannot keep columns for the CELL and IMAGE types alone.
    placeholder.column = 2;
    rules << placeholder;
    ExtractRule form_field = rule_of(QStringLiteral("复核"), RuleType::CONTENT_CONTROL);
    form_field.keyword = QStringLiteral("已复核");
    rules << form_field;
    return rules;
}

// The list as the panel shows it. Tests compare it as well as the session's rules, since the rules
// could be right while the list on screen is out of date.
QStringList rows(MainWindow& w) {
    return w.rule_panel().rows();
}

// Goes straight to the session and past the editor, so a test can start from rules no form was
// filled in for. Callers read the panel's rows right afterwards and rely on the list having
// followed.
void put_rules(MainWindow& w, const QList<ExtractRule>& rules) {
    w.session().set_rules(rules);
}

// A file that cannot be opened and an empty file both give empty bytes. Callers compare with known
// text or parse the result as rules, and empty bytes fail either way.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exit code starts at -1 so that a run which never finished cannot be taken for success, which
// the tests recognise by 0.
struct CliRun {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the command line program to its end and collects what it printed. It blocks the calling
// test, which is fine because the windows need no events meanwhile.
CliRun run_cli(const QStringList& args) {
    QProcess p;
    // VELMORA_CLI has to be a macro that expands to a string literal, because QStringLiteral
    // builds its text at compile time.
    p.start(QStringLiteral(VELMORA_CLI), args);
    CliRun run;
    // Waits at most 120000 ms, two minutes. The wait also fails if the program could not be
    // started; either way the untouched CliRun goes back with -1 and no output, and the QProcess
    // destructor ends a process still running.
    if (!p.waitForFinished(120000)) {
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is reported as -1 whatever
    // number it left behind.
    run.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // The two channels are kept apart, so a report printed to standard output can be parsed
    // without error messages mixed into it.
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, and init and cleanup run around each row, not just around each function. Since
// Q_OBJECT stands in a .cpp file, the .moc include at the end is needed for the class to link.
class RuleSets : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // Rules made in the editor, as a person fills in its fields.
    static void add_in_editor(MainWindow& w, RuleType type, const QString& name,
                              const QString& keyword1 = {}, const QString& keyword2 = {}) {
        // Sets the type, the name and both keywords, and leaves the entry's table, row, column and
        // picture fields alone. A test that needs those sets them with edit_entry before it calls
        // this. Keywords not passed are set to empty, so none carries over from the rule added
        // before.
        edit_entry(w, [&](RuleEntry& e) {
            e.type = type;
            e.name = name;
            e.keyword1 = keyword1;
            e.keyword2 = keyword2;
        });
        editor(w).add_rule();
    }

private slots:
    // A new folder for each test and each data row. Tests that list the whole folder depend on no
    // earlier run having left files in it.
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    // Deletes the folder with its files, also after a failed check, since Qt Test calls cleanup
    // then too.
    void cleanup() { dir.reset(); }

    void buttonsStandUnderTheRuleList() {
        Harness h;
        MainWindow& w = *h.window;
        QPushButton* save = button(w.rule_panel(), QStringLiteral("保存规则"));
        QPushButton* load = button(w.rule_panel(), QStringLiteral("加载规则"));
        // On the row of the list's four buttons, after them.
        QPushButton* clear = button(w.rule_panel(), QStringLiteral("清空"));
        QHBoxLayout* row = nullptr;
        // Finds the row by what it contains: indexOf gives -1 for a widget that is not in the
        // layout, so only the layout holding the clear button matches.
        for (QHBoxLayout* layout : w.rule_panel().findChildren<QHBoxLayout*>()) {
            if (layout->indexOf(clear) >= 0) {
                row = layout;
            }
        }
        // Stops the test here if no layout holds the clear button; the next lines dereference the
        // pointer.
        QVERIFY(row);
        // This also proves that the save button is in the same row. Elsewhere its index would be
        // -1, which is never greater than the index of the clear button.
        QVERIFY(row->indexOf(save) > row->indexOf(clear));
        QCOMPARE(row->indexOf(load), row->indexOf(save) + 1);
        // Both modes show them, with the list and its four buttons.
        for (auto* mode :
             {child<QRadioButton>(w, "template_mode"), child<QRadioButton>(w, "custom_mode")}) {
            mode->click();
            QVERIFY(h.shown(save) && h.shown(load) && h.shown(clear));
        }
    }

    // Saves from one window and loads into another, so the rules can only have come through the
    // file. The inner scope destroys the first harness before the second is made.
    void savedRulesLoadBackUnchanged() {
        const QList<ExtractRule> rules = every_kind_of_rule();
        const QString typed = dir->filePath(QStringLiteral("每周规则"));
        const QString written = typed + QStringLiteral(".json");
        QStringList shown_rows;
        {
            Harness h;
            MainWindow& w = *h.window;
            put_rules(w, rules);
            shown_rows = rows(w);
            // The queued names are what the file dialogs answer, one for each dialog in turn.
            h.log->files = QStringList{typed};
            button(w, QStringLiteral("保存规则"))->click();
            QCOMPARE(h.log->dialogs,
                     QStringList{QStringLiteral("保存规则||规则文件 (*.json)|json")});
            QVERIFY(QFileInfo::exists(written));
            // Only the name with the suffix may exist; the name as typed must not be left beside
            // it.
            QVERIFY(!QFileInfo::exists(typed));
            QCOMPARE(status_text(w), QStringLiteral("规则已保存"));
            QCOMPARE(status_style(w), QStringLiteral("color: #27AE60;"));
            QVERIFY(h.log->warnings.isEmpty() && h.log->informations.isEmpty());
        }

        // The next session starts empty and takes the whole set from the file.
        Harness h;
        MainWindow& w = *h.window;
        // One rule is put in the list so that loading has something to replace and must ask. With
        // an empty list it would ask nothing.
        put_rules(w, {rule_of(QStringLiteral("旧规则"), RuleType::KEYWORD_AFTER)});
        h.log->files = QStringList{written};
        h.log->answers = {true};
        button(w, QStringLiteral("加载规则"))->click();
        QCOMPARE(h.log->dialogs, QStringList{QStringLiteral("加载规则||规则文件 (*.json)")});
        QCOMPARE(h.log->questions.size(), 1);
        QCOMPARE(h.log->questions[0].title, QStringLiteral("替换规则"));
        // Both counts are in the text: 1 rule in the list and, from every_kind_of_rule, 12 in the
        // file. The file therefore has to be read before the question is put.
        QCOMPARE(h.log->questions[0].text,
                 QStringLiteral("规则列表中已有 1 个规则。\n用规则文件中的 %1 个规则替换它们吗？")
                     .arg(rules.size()));
        QCOMPARE(h.log->questions[0].accept_text, QStringLiteral("替换"));
        QCOMPARE(h.log->questions[0].reject_text, QStringLiteral("取消"));
        QCOMPARE(w.session().rules(), rules);
        for (int i = 0; i < rules.size(); ++i) {
            // Spelled out: an absent field must not come back as a present default.
            QCOMPARE(w.session().rules()[i].table_indices.has_value(),
                     rules[i].table_indices.has_value());
            QCOMPARE(w.session().rules()[i].column.has_value(), rules[i].column.has_value());
            QCOMPARE(w.session().rules()[i].image_index.has_value(),
                     rules[i].image_index.has_value());
        }
        // The rows are compared with those of the first window, so a loaded rule must also look
        // the same as the one saved.
        QCOMPARE(rows(w), shown_rows);
        QCOMPARE(h.log->informations.size(), 1);
        QCOMPARE(h.log->informations[0].title, QStringLiteral("规则加载成功"));
        QCOMPARE(h.log->informations[0].text,
                 QStringLiteral("已加载 %1 个提取规则").arg(rules.size()));
        QVERIFY(h.log->warnings.isEmpty());
    }

    // With an empty list the warning is the whole sequence: no file dialog opens first, and the
    // status line stays as it was at the start.
    void saveNeedsRules() {
        Harness h;
        MainWindow& w = *h.window;
        button(w, QStringLiteral("保存规则"))->click();
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("warning:提示")});
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("请先添加提取规则"));
        QVERIFY(h.log->dialogs.isEmpty());
        QCOMPARE(status_text(w), QStringLiteral("就绪"));
    }

    // The dialog adds ".json" to a name typed without a suffix; a name typed with another one
    // gets ".json" after it. The question is about the file written, and only about that.
    void saveAsksAboutTheNameWritten_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("written"); // empty: nothing written
        QTest::addColumn<QString>("asked");   // the name in the question, empty: none asked
        QTest::newRow("suffix typed") << "a.json" << QStringList{} << false << "a.json"
                                      << "";
        QTest::newRow("suffix in capitals") << "b.JSON" << QStringList{} << false << "b.JSON"
                                            << "";
        QTest::newRow("other suffix") << "c.txt" << QStringList{} << false << "c.txt.json"
                                      << "";
        QTest::newRow("other suffix, its .json replaced")
            << "c.txt" << QStringList{QStringLiteral("c.txt.json")} << true << "c.txt.json"
            << "c.txt.json";
        QTest::newRow("other suffix, its .json kept")
            << "c.txt" << QStringList{QStringLiteral("c.txt.json")} << false << ""
            << "c.txt.json";
        QTest::newRow("the name typed exists, not the one written")
            << "d.txt" << QStringList{QStringLiteral("d.txt")} << false << "d.txt.json"
            << "";
        QTest::newRow("earlier file replaced")
            << "old.json" << QStringList{QStringLiteral("old.json")} << true << "old.json"
            << "old.json";
        QTest::newRow("earlier file kept")
            << "old.json" << QStringList{QStringLiteral("old.json")} << false << ""
            << "old.json";
    }
    // For each row: puts the earlier files in place, saves once under the typed name, then checks
    // the question, the folder's content and the file written.
    void saveAsksAboutTheNameWritten() {
        QFETCH(QString, answer);
        QFETCH(QStringList, existing);
        QFETCH(bool, replace);
        QFETCH(QString, written);
        QFETCH(QString, asked);
        Harness h;
        MainWindow& w = *h.window;
        for (const QString& name : existing) {
            QFile earlier(dir->filePath(name));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            // The bytes are on disk before the save starts, because the QFile is closed by its
            // destructor at the end of each pass.
            earlier.write("earlier content");
        }
        put_rules(w, {rule_of(QStringLiteral("名称"), RuleType::KEYWORD_AFTER)});
        h.log->files = QStringList{dir->filePath(answer)};
        // Rows that expect no question queue a refusal. If one were asked after all, the save
        // would be turned down and the check for no questions would fail as well.
        h.log->answers = {replace};
        w.rule_panel().save_rules();

        if (asked.isEmpty()) {
            QVERIFY(h.log->questions.isEmpty());
        } else {
            QCOMPARE(h.log->questions.size(), 1);
            QCOMPARE(h.log->questions[0].title, QStringLiteral("文件已存在"));
            QCOMPARE(h.log->questions[0].text, asked + QStringLiteral(" 已存在，是否替换？"));
            QCOMPARE(h.log->questions[0].accept_text, QStringLiteral("替换"));
            QCOMPARE(h.log->questions[0].reject_text, QStringLiteral("取消"));
        }
        // The file written and the earlier ones, and nothing else: no temporary file, no copy
        // under the name as typed. An earlier file not written keeps its content.
        QStringList expected = existing;
        // For d.txt the list becomes d.txt and d.txt.json. For old.json replaced, the name is in
        // both lists, which is why duplicates are removed before the comparison.
        if (!written.isEmpty()) {
            expected << written;
        }
        expected.removeDuplicates();
        // Sorted to match the listing, which is by name.
        expected.sort();
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files, QDir::Name), expected);
        for (const QString& name : existing) {
            if (name != written) {
                QCOMPARE(read_all(dir->filePath(name)), QByteArray("earlier content"));
            }
        }
        if (written.isEmpty()) {
            QCOMPARE(status_text(w), QStringLiteral("就绪"));
            // After a refusal there is no new file to read back, so the remaining checks do not
            // apply.
            return;
        }
        // Reads the file with read_rules and not through a window, so a fault in loading by the
        // panel cannot hide one in saving.
        const Result<QList<ExtractRule>> back = read_rules(read_all(dir->filePath(written)));
        // The message can be evaluated even when the check passes, and error() may only be asked
        // for on a failed result, hence the condition.
        QVERIFY2(back, back ? "" : qPrintable(back.error().text));
        QCOMPARE(back.value(), w.session().rules());
        QCOMPARE(status_text(w), QStringLiteral("规则已保存"));
    }

    // Loading asks before it replaces rules in the list; an empty list is filled unasked.
    void loadAsksBeforeReplacingTheList() {
        Harness h;
        MainWindow& w = *h.window;
        const QString path = dir->filePath(QStringLiteral("规则.json"));
        QVERIFY(write_rules_file(path, every_kind_of_rule()));
        const QList<ExtractRule> hand_made = {rule_of(QStringLiteral("手工"), RuleType::PARAGRAPH),
                                              rule_of(QStringLiteral("手工2"), RuleType::CELL)};
        put_rules(w, hand_made);
        h.log->files = QStringList{path};
        // Refuses the replacement. The two rules made by hand must stay, and no message may claim
        // that anything was loaded.
        h.log->answers = {false};
        w.rule_panel().load_rules();
        QCOMPARE(w.session().rules(), hand_made);
        QCOMPARE(w.rule_panel().rows().size(), 2);
        QCOMPARE(h.log->questions.size(), 1);
        QVERIFY(h.log->questions[0].text.startsWith(QStringLiteral("规则列表中已有 2 个规则。")));
        QVERIFY(h.log->informations.isEmpty());

        h.log->answers = {true}; // clear them
        w.rule_panel().clear_rules();
        // Queued again because the refused load has already used up the first name. The list is
        // now empty, so no answer is queued for the load itself.
        h.log->files = QStringList{path};
        w.rule_panel().load_rules();
        QCOMPARE(w.session().rules(), every_kind_of_rule());
        QCOMPARE(h.log->questions.size(), 2); // only the clearing asked
        QCOMPARE(h.log->informations.size(), 1);
    }

    // No file name is queued, so both dialogs end as if cancelled. The count of 2 shows that they
    // did open and that the rules are unchanged for that reason.
    void cancelledDialogsChangeNothing() {
        Harness h;
        MainWindow& w = *h.window;
        put_rules(w, every_kind_of_rule());
        button(w, QStringLiteral("保存规则"))->click();
        button(w, QStringLiteral("加载规则"))->click();
        QCOMPARE(h.log->dialogs.size(), 2);
        QCOMPARE(w.session().rules(), every_kind_of_rule());
        QCOMPARE(status_text(w), QStringLiteral("就绪"));
        QVERIFY(h.log->warnings.isEmpty() && h.log->informations.isEmpty());
        QVERIFY(QDir(dir->path()).isEmpty());
    }

    void failedSaveSaysSo() {
        Harness h;
        MainWindow& w = *h.window;
        put_rules(w, every_kind_of_rule());
        // The first name can be written. The second lies in a folder that does not exist, and
        // saving does not create it, so the second save fails after a good one.
        h.log->files = QStringList{dir->filePath(QStringLiteral("a.json")),
                                   dir->filePath(QStringLiteral("无此文件夹/b.json"))};
        w.rule_panel().save_rules();
        QCOMPARE(status_text(w), QStringLiteral("规则已保存"));
        w.rule_panel().save_rules();
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("保存失败"));
        // The message must name the file, so that the user can see which path was wrong.
        QVERIFY2(h.log->warnings[0].text.contains(QStringLiteral("无此文件夹/b.json")),
                 qPrintable(h.log->warnings[0].text));
        // The earlier save's green line does not stand over this failure.
        QCOMPARE(status_text(w), QStringLiteral("规则保存失败"));
        QCOMPARE(status_style(w), QStringLiteral("color: #E74C3C;"));
    }

    void invalidFileLeavesTheRules_data() {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QStringList>("said");
        QTest::newRow("no file") << QByteArray() << QStringList{QStringLiteral("规则文件不存在")};
        // An empty QByteArray made from "" is not null, so this row creates a file of 0 bytes,
        // while the row before it creates none.
        QTest::newRow("empty file") << QByteArray("") << QStringList{QStringLiteral("JSON")};
        // The closing bracket and brace are missing, so the text fails as JSON before any rule is
        // looked at.
        QTest::newRow("cut short") << QByteArray(R"({"version": 1, "rules": [{"name": "a"})")
                                   << QStringList{QStringLiteral("JSON")};
        // Rules are counted from 1 in the message: the first rule is valid, and the misspelt key
        // in the second is reported as rule 2. Unknown keys are refused, not ignored, or the
        // typing error would go unnoticed.
        QTest::newRow("unknown key in rule 2")
            << QByteArray(R"({"version": 1, "rules": [{"name": "a"}, {"name": "b", "colum": 2}]})")
            << QStringList{QStringLiteral("规则 2"), QStringLiteral("colum")};
        // The text "2" is not converted to the number 2; the field must already be a number.
        QTest::newRow("text for a number")
            << QByteArray(R"({"version": 1, "rules": [{"name": "a", "row": "2"}]})")
            << QStringList{QStringLiteral("规则 1"), QStringLiteral("row")};
        // The two empty objects are accepted as rules, so the error has to name the third.
        QTest::newRow("unknown type")
            << QByteArray(R"({"version": 1, "rules": [{}, {}, {"type": "KEYWORD"}]})")
            << QStringList{QStringLiteral("规则 3"), QStringLiteral("type")};
        // This is valid JSON, but its top level is an array, so it needs a message of its own and
        // not the one for broken syntax.
        QTest::newRow("a list instead of the object")
            << QByteArray(R"([{"name": "a"}])") << QStringList{QStringLiteral("JSON 对象")};
    }
    void invalidFileLeavesTheRules() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, said);
        Harness h;
        MainWindow& w = *h.window;
        put_rules(w, every_kind_of_rule());
        const QStringList before = rows(w);
        // Picks a row so that the last check can tell whether the list was rebuilt.
        w.rule_panel().set_current_row(2);
        const QString path = dir->filePath(QStringLiteral("规则.json"));
        // Tests for null and not for empty, because the empty file is a case of its own and has to
        // be created.
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        h.log->files = QStringList{path};
        button(w, QStringLiteral("加载规则"))->click();

        // The list holds rules, yet no question comes before the warning: the file is checked
        // first, and the user is not asked to give up rules for a file that cannot be used.
        QCOMPARE(h.log->sequence, QStringList{QStringLiteral("warning:规则加载失败")});
        const QString text = h.log->warnings[0].text;
        QVERIFY2(text.contains(path), qPrintable(text));
        for (const QString& part : said) {
            QVERIFY2(text.contains(part), qPrintable(text));
        }
        QCOMPARE(w.session().rules(), every_kind_of_rule());
        QCOMPARE(rows(w), before);
        QCOMPARE(w.rule_panel().current_row(), 2); // not even redrawn
    }

    void rulesFileWithoutRulesEmptiesTheList() {
        Harness h;
        MainWindow& w = *h.window;
        put_rules(w, every_kind_of_rule());
        const QString path = dir->filePath(QStringLiteral("空.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"version": 1, "rules": []})");
        // Closed by hand because f lives until the end of the test, and the text may still be in
        // its buffer when the panel reads the file.
        f.close();
        h.log->files = QStringList{path};
        // The question still comes, since the list has rules to lose, even though the file brings
        // 0 to replace them.
        h.log->answers = {true};
        w.rule_panel().load_rules();
        QVERIFY(w.session().rules().isEmpty());
        QCOMPARE(w.rule_panel().rows().size(), 0);
        QCOMPARE(h.log->informations.last().text, QStringLiteral("已加载 0 个提取规则"));
    }

    // The rules made in the window, saved, run by velmora-cli over the same folder: the same
    // documents and, result by result, the same contents.
    void savedRulesRunUnchangedByTheCommandLine() {
        const QString folder = dir->filePath(QStringLiteral("表单"));
        for (int i = 0; i < 3; ++i) {
            write_form(QStringLiteral("%1/%2.docx").arg(folder).arg(i), i);
        }
        // A fourth document with a content control tagged 复核, which gives the CONTENT_CONTROL rule
        // below something to find.
        testkit::DocxBuilder()
            .xml("<w:sdt><w:sdtPr><w:tag w:val=\"复核\"/></w:sdtPr><w:sdtContent><w:p><w:r>"
                 "<w:t>已复核</w:t></w:r></w:p></w:sdtContent></w:sdt>")
            .paragraph("工程名称：附楼")
            .write(folder + QStringLiteral("/控件.docx"));

        Harness h;
        MainWindow& w = *h.window;
        h.log->directories = QStringList{folder};
        w.file_panel().add_folder();
        QCOMPARE(w.session().documents().size(), std::size_t{4});
        // Template rules first, then custom rules of every kind added to them.
        h.log->files = QStringList{write_form_template(dir->filePath(QStringLiteral("模板.docx")))};
        // Selecting the template fills the list with its 4 rules; the editor then adds to them and
        // does not replace them.
        template_row(w).select_template();
        add_in_editor(w, RuleType::KEYWORD_AFTER, QStringLiteral("名称"),
                      QStringLiteral("工程名称："));
        add_in_editor(w, RuleType::KEYWORD_BETWEEN, QStringLiteral("楼号"), QStringLiteral("一号"),
                      QStringLiteral("楼"));
        add_in_editor(w, RuleType::PARAGRAPH, QStringLiteral("结论"), QStringLiteral("验收结论"));
        // The position is entered before the CELL rule is added, because add_in_editor does not
        // set these fields.
        edit_entry(w, [](RuleEntry& e) {
            e.tables = QStringLiteral("1");
            e.row = 2;
            e.column = 2;
        });
        add_in_editor(w, RuleType::CELL, QStringLiteral("单位"));
        add_in_editor(w, RuleType::ROW, QStringLiteral("表头行"));
        add_in_editor(w, RuleType::TABLE, QStringLiteral("整表"));
        edit_entry(w, [](RuleEntry& e) { e.tables = QStringLiteral("1,2"); });
        add_in_editor(w, RuleType::TABLE, QStringLiteral("合并表"));
        // The two IMAGE rules find their picture in different ways, one by number and one by
        // table, row and column. Both ways have to survive the file.
        edit_entry(w, [](RuleEntry& e) {
            e.picture_mode = PictureMode::BY_NUMBER;
            e.picture = 1;
        });
        add_in_editor(w, RuleType::IMAGE, QStringLiteral("第二张图"));
        edit_entry(w, [](RuleEntry& e) {
            e.picture_mode = PictureMode::BY_POSITION;
            e.picture_table = 1;
            e.picture_row = 2;
            e.picture_column = 3;
        });
        add_in_editor(w, RuleType::IMAGE, QStringLiteral("单元格图"));
        add_in_editor(w, RuleType::CONTENT_CONTROL, QStringLiteral("复核"), QStringLiteral("复核"));
        // The 4 rules of the template and the 10 added in the editor.
        QCOMPARE(w.session().rules().size(), 14);

        button(w, QStringLiteral("开始提取"))->click();
        // One result for each document and rule, 4 * 14 = 56. They are read straight after the
        // click, so the extraction must be finished when it returns.
        QCOMPARE(w.session().results().size(), 4 * 14);
        const QString rules_file = dir->filePath(QStringLiteral("规则.json"));
        h.log->files = QStringList{rules_file};
        button(w, QStringLiteral("保存规则"))->click();
        QVERIFY(h.log->warnings.isEmpty());

        // Gets the folder and not the four files, so the program has to collect the documents
        // itself and arrive at the same list. The "-" sends the JSON report to standard output,
        // where run_cli picks it up.
        const CliRun run =
            run_cli({QStringLiteral("--quiet"), QStringLiteral("--rules"), rules_file,
                     QStringLiteral("--json"), QStringLiteral("-"), folder});
        QVERIFY2(run.exit_code == 0, run.err.constData());
        const QJsonObject cli = QJsonDocument::fromJson(run.out).object();

        QBuffer window_json;
        QVERIFY(window_json.open(QIODevice::WriteOnly));
        // Turns the window's results into the same report format, so the two sides can be compared
        // as JSON.
        QVERIFY(cli::write_json_report(window_json, document_paths(w), {}, w.session().results()));
        const QJsonObject window = QJsonDocument::fromJson(window_json.data()).object();
        // Arrays compare in order, so the same documents in another order would fail too.
        QCOMPARE(cli.value(QLatin1String("documents")), window.value(QLatin1String("documents")));
        QVERIFY(cli.value(QLatin1String("errors")).toArray().isEmpty());
        const QJsonArray cli_results = cli.value(QLatin1String("results")).toArray();
        const QJsonArray window_results = window.value(QLatin1String("results")).toArray();
        // Equal sizes are required before the loop, which uses one index for both arrays.
        QCOMPARE(cli_results.size(), window_results.size());
        for (int i = 0; i < cli_results.size(); ++i) {
            // Compared one by one as compact text, so that a failure shows the result that differs
            // and not just that the arrays are unequal.
            QCOMPARE(QJsonDocument(cli_results[i].toObject()).toJson(QJsonDocument::Compact),
                     QJsonDocument(window_results[i].toObject()).toJson(QJsonDocument::Compact));
        }
        // Not equal by being empty: the form field and the pictures were found.
        int form_fields = 0;
        int pictures = 0;
        for (const QJsonValue result : cli_results) {
            const QJsonObject content =
                result.toObject().value(QLatin1String("content")).toObject();
            // Each comparison adds 0 or 1. A result without that key gives an undefined value,
            // which equals neither text and adds nothing.
            form_fields += content.value(QLatin1String("text")) == QStringLiteral("已复核");
            pictures += content.value(QLatin1String("kind")) == QLatin1String("image");
        }
        // The form-field rule, and the template's [工程名称], whose paragraph 0 is the control's.
        QCOMPARE(form_fields, 2);
        QCOMPARE(pictures, 9);
    }

    // Takes rules from one template in two ways, dumped by the command line and loaded from that
    // file, or read by the window itself, and expects the same rules and rows from both.
    void templateDumpedByTheCommandLineLoads() {
        const QString template_path =
            write_form_template(dir->filePath(QStringLiteral("模板.docx")));
        const QString dumped = dir->filePath(QStringLiteral("模板规则.json"));
        const CliRun run = run_cli({QStringLiteral("--quiet"), QStringLiteral("--template"),
                                    template_path, QStringLiteral("--dump-rules"), dumped});
        QVERIFY2(run.exit_code == 0, run.err.constData());

        Harness from_template;
        from_template.log->files = QStringList{template_path};
        template_row(*from_template.window).select_template();
        // Fixes the count first, so that the comparison below cannot pass with two empty lists.
        QCOMPARE(from_template.window->session().rules().size(), 4);

        Harness h;
        h.log->files = QStringList{dumped};
        // No answer is queued: the new window has no rules, so the load asks nothing.
        h.window->rule_panel().load_rules();
        QCOMPARE(h.window->session().rules(), from_template.window->session().rules());
        QCOMPARE(rows(*h.window), rows(*from_template.window));
        QCOMPARE(h.log->informations.last().text, QStringLiteral("已加载 4 个提取规则"));
    }
};

// Lets the test runner create the suite without seeing the class, which is defined only in this
// file. The caller owns the object.
std::unique_ptr<QObject> make_rule_set_tests() {
    return std::make_unique<RuleSets>();
}

} // namespace velmora::testing

#include "test_rule_sets.moc"
