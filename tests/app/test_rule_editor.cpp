// The rule editor: its fields and their visibility, adding every type, the list and its buttons.

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app_test_util.h"
#include "suites.h"

// Data columns store their values in a QVariant, which needs these types known to Qt's meta-type
// system. The macro specialises a template of the global namespace, so it stands outside velmora.
Q_DECLARE_METATYPE(velmora::ExtractRule)
Q_DECLARE_METATYPE(velmora::RuleType)
Q_DECLARE_METATYPE(velmora::PictureMode)

namespace velmora {

// Lets QCOMPARE print a rule that differs.
char* toString(const ExtractRule& r) {
    // QCOMPARE finds this overload through the namespace of ExtractRule, which is why the function
    // is in velmora and not in the test namespace.
    QStringList indices;
    if (r.table_indices) {
        for (int n : *r.table_indices) {
            indices << QString::number(n);
        }
    }
    // An unset number prints as "-", so a failed comparison shows the difference between a field
    // that was never set and one that holds 0.
    const auto opt = [](const std::optional<int>& v) {
        return v ? QString::number(*v) : QStringLiteral("-");
    };
    const QString text =
        QStringLiteral("{%1 %2 kw=%3 kw2=%4 t=%5 ts=%6 row=%7 col=%8 img=%9}")
            .arg(r.name, rule_type_key(r.type), r.keyword, r.keyword2)
            .arg(r.table_index)
            .arg(r.table_indices
                     ? QLatin1Char('[') + indices.join(QLatin1Char(',')) + QLatin1Char(']')
                     : QStringLiteral("-"))
            .arg(r.row)
            .arg(opt(r.column), opt(r.image_index));
    // Qt Test frees the returned text with delete[], so it has to be a fresh copy from qstrdup()
    // and not a pointer into the temporary byte array.
    return qstrdup(text.toUtf8().constData());
}

} // namespace velmora

// Needed for the "entry" column of the data function that lists a rule of every type.
Q_DECLARE_METATYPE(velmora::RuleEntry)

namespace velmora::testing {
namespace {

// Finds the first label below the root, at any depth, whose text matches exactly. Hidden labels
// are found as well, so the caller has to check separately whether it shows. Gives null if there
// is none.
QLabel* label_with_text(const QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

// Everything but name and type keeps the default of ExtractRule. Expected rules start from here,
// so a field that the editor sets without need shows up as a difference.
ExtractRule rule_of(const QString& name, RuleType type) {
    ExtractRule r;
    r.name = name;
    r.type = type;
    return r;
}

// The editor's fields, found by their names.
struct EditorFields {
    // Looks each widget up by its object name. The pointers belong to the window and are valid as
    // long as the Harness of the test lives.
    explicit EditorFields(MainWindow& w)
        : type(child<QComboBox>(w, "rule_type"))
        , name(child<QLineEdit>(w, "rule_name"))
        , keyword1(child<QLineEdit>(w, "keyword1"))
        , keyword2(child<QLineEdit>(w, "keyword2"))
        , search_in(child<QComboBox>(w, "search_in"))
        , tables(child<QLineEdit>(w, "table_index"))
        , row(child<QSpinBox>(w, "row_index"))
        , col(child<QSpinBox>(w, "col_index"))
        , picture(child<QSpinBox>(w, "image_index"))
        , picture_mode(child<QComboBox>(w, "image_mode"))
        , picture_table(child<QSpinBox>(w, "image_table"))
        , picture_row(child<QSpinBox>(w, "image_row"))
        , picture_col(child<QSpinBox>(w, "image_col"))
        , add(child<QPushButton>(w, "add_rule")) {}

    QComboBox* type;
    QLineEdit* name;
    QLineEdit* keyword1;
    QLineEdit* keyword2;
    QComboBox* search_in;
    QLineEdit* tables;
    QSpinBox* row;
    QSpinBox* col;
    QSpinBox* picture;
    QComboBox* picture_mode;
    QSpinBox* picture_table;
    QSpinBox* picture_row;
    QSpinBox* picture_col;
    QPushButton* add;
};

// The label that names a field.
QLabel* label_of(const QWidget* field) {
    // Goes by the buddy link and not by text or position, so renaming or moving a label does not
    // matter. It searches from the field's parent, which must exist, and gives null when no label
    // is linked to the field.
    for (QLabel* label : field->parentWidget()->findChildren<QLabel*>()) {
        if (label->buddy() == field) {
            return label;
        }
    }
    return nullptr;
}

// Sets the parts that most cases vary; table text, row, column and the picture fields keep the
// defaults of RuleEntry until a test changes them.
RuleEntry entry_of(RuleType type, const QString& name, const QString& keyword1 = {},
                   const QString& keyword2 = {}) {
    RuleEntry e;
    e.type = type;
    e.name = name;
    e.keyword1 = keyword1;
    e.keyword2 = keyword2;
    return e;
}

} // namespace

// Every test makes its own Harness, so no state is carried from one to the next. Most fill the
// editor, press the button that adds a rule, and then compare the session's rules with what was
// typed and the rows of the list with the expected texts.
class RuleEditor : public QObject {
    Q_OBJECT

    static QStringList rows(MainWindow& w) { return w.rule_panel().rows(); }
    // Adds straight to the session and not through the editor, for tests that need a filled list
    // and are not about typing. The list in the panel has to follow the session by itself.
    static void add_named(MainWindow& w, const QStringList& names) {
        for (const QString& n : names) {
            w.session().add_rule(rule_of(n, RuleType::KEYWORD_AFTER));
        }
    }

private slots:
    // Pins down the editor before anyone touches it: the entries of the drop-downs, hints, ranges,
    // starting values and which rows show.
    void fieldsAtStart() {
        Harness h;
        MainWindow& w = *h.window;
        const EditorFields f(w);
        // Checked first, as the loop below reads exactly eight entries.
        QCOMPARE(f.type->count(), 8);
        const struct {
            QString text;
            RuleType type;
        } types[] = {{QStringLiteral("提取关键词后内容"), RuleType::KEYWORD_AFTER},
                     {QStringLiteral("提取两个关键词之间"), RuleType::KEYWORD_BETWEEN},
                     {QStringLiteral("提取整段"), RuleType::PARAGRAPH},
                     {QStringLiteral("提取表格单元格"), RuleType::CELL},
                     {QStringLiteral("提取表格整行"), RuleType::ROW},
                     {QStringLiteral("提取整个表格"), RuleType::TABLE},
                     {QStringLiteral("提取图片"), RuleType::IMAGE},
                     {QStringLiteral("提取内容控件"), RuleType::CONTENT_CONTROL}};
        // Ties the text at each position to the type that rule_type_at() gives for it. If the two
        // orders drifted apart, choosing one text would create a rule of another type.
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(f.type->itemText(i), types[i].text);
            QVERIFY(rule_type_at(i) == types[i].type);
        }
        QCOMPARE(f.type->currentIndex(), 0);
        QCOMPARE(f.name->placeholderText(), QStringLiteral("如：工程名称"));
        QCOMPARE(f.keyword1->placeholderText(), QStringLiteral("如：工程名称："));
        QCOMPARE(f.keyword2->placeholderText(), QStringLiteral("（可选）如：验收时期"));
        QCOMPARE(f.tables->placeholderText(), QStringLiteral("如：1,2,3 或 1-3"));
        QCOMPARE(f.tables->text(), QStringLiteral("1"));
        QCOMPARE(f.picture->toolTip(), QStringLiteral("从0开始，第几张图片"));
        QCOMPARE(f.picture_mode->itemText(0), QStringLiteral("使用序号"));
        QCOMPARE(f.picture_mode->itemText(1), QStringLiteral("使用表格位置"));
        QVERIFY(picture_mode_at(0) == PictureMode::BY_NUMBER);
        QVERIFY(picture_mode_at(1) == PictureMode::BY_POSITION);
        // The picture number counts from 0, as its tooltip says, while tables, rows and columns
        // all count from 1. Mixing up the two would pick the neighbour.
        const struct {
            QSpinBox* box;
            int min, max, value;
        } boxes[] = {{f.row, 1, 1000, 1},        {f.col, 1, 100, 1},
                     {f.picture, 0, 100, 0},     {f.picture_table, 1, 50, 1},
                     {f.picture_row, 1, 100, 1}, {f.picture_col, 1, 100, 1}};
        for (const auto& b : boxes) {
            QCOMPARE(b.box->minimum(), b.min);
            QCOMPARE(b.box->maximum(), b.max);
            QCOMPARE(b.box->value(), b.value);
        }
        // The "&" in the text marks N as the button's shortcut letter and is not drawn as such.
        QCOMPARE(f.add->text(), QStringLiteral("+ 新建规则(&N)"));
        QCOMPARE(child<QListWidget>(w, "rule_list")->selectionMode(),
                 QAbstractItemView::SingleSelection);
        QCOMPARE(child<QListWidget>(w, "rule_list")->minimumHeight(), 120);

        // Rows 0 to 6 show; nothing of rows 7 to 11, not even a label.
        for (QWidget* shown : {static_cast<QWidget*>(f.type), static_cast<QWidget*>(f.name),
                               static_cast<QWidget*>(f.keyword1), static_cast<QWidget*>(f.keyword2),
                               static_cast<QWidget*>(f.tables), static_cast<QWidget*>(f.row),
                               static_cast<QWidget*>(f.col)}) {
            // The window is never shown in this test, so the harness helper is asked and not
            // isVisible(), which would be false for every field.
            QVERIFY(h.shown(shown));
        }
        // The label of the picture number has to hide together with its field; a label left behind
        // would name nothing.
        QVERIFY(!h.shown(label_with_text(&editor(w), QStringLiteral("图片序号:"))));
        for (QWidget* hidden :
             {static_cast<QWidget*>(f.picture), static_cast<QWidget*>(label_of(f.picture_mode)),
              static_cast<QWidget*>(f.picture_mode),
              static_cast<QWidget*>(label_of(f.picture_table)),
              static_cast<QWidget*>(f.picture_table),
              static_cast<QWidget*>(label_of(f.picture_row)), static_cast<QWidget*>(f.picture_row),
              static_cast<QWidget*>(label_of(f.picture_col)),
              static_cast<QWidget*>(f.picture_col)}) {
            QVERIFY(!h.shown(hidden));
        }

        // The template row: first in the panel, hidden, not wired yet.
        QVERIFY(!h.shown(&template_row(w)));
        QVERIFY(child<QLineEdit>(w, "template_path")->isReadOnly());
        QVERIFY(child<QLineEdit>(w, "template_path")->text().isEmpty());
        QCOMPARE(button(w, QStringLiteral("选择模板"))->text(), QStringLiteral("选择模板"));
        QCOMPARE(button(w, QStringLiteral("创建模板"))->text(), QStringLiteral("创建模板"));
        QVERIFY(label_with_text(&template_row(w), QStringLiteral("模板文件:")));
    }

    // Pairs types with both picture modes, also for types that have no picture. A mode left at
    // position must not bring the position fields out for a keyword, table or form-field rule.
    void visibleFieldsFollowTypeAndPictureMode_data() {
        QTest::addColumn<RuleType>("type");
        QTest::addColumn<PictureMode>("mode");
        const PictureMode number = PictureMode::BY_NUMBER, position = PictureMode::BY_POSITION;
        QTest::newRow("keyword, mode at number") << RuleType::KEYWORD_AFTER << number;
        QTest::newRow("keyword, mode left at position") << RuleType::KEYWORD_AFTER << position;
        QTest::newRow("table") << RuleType::TABLE << position;
        QTest::newRow("picture by number") << RuleType::IMAGE << number;
        QTest::newRow("picture by position") << RuleType::IMAGE << position;
        QTest::newRow("form field") << RuleType::CONTENT_CONTROL << position;
    }

    void visibleFieldsFollowTypeAndPictureMode() {
        QFETCH(RuleType, type);
        QFETCH(PictureMode, mode);
        Harness h;
        MainWindow& w = *h.window;
        const EditorFields f(w);
        // Reach the state through the image type, so that the mode combo's choice outlives
        // the type change as it does for a person, and through the form-field type, whose
        // label must not stay behind.
        choose_rule_type(w, RuleType::IMAGE);
        // Set while the picture type is chosen, then carried through two other types before the
        // one under test.
        choose_picture_mode(w, mode);
        choose_rule_type(w, RuleType::CONTENT_CONTROL);
        choose_rule_type(w, RuleType::KEYWORD_AFTER);
        choose_rule_type(w, type);

        const bool image = type == RuleType::IMAGE;
        const bool form_field = type == RuleType::CONTENT_CONTROL;
        // The position fields need both conditions: the picture type and the position mode. For a
        // table rule with the mode at position this is false.
        const bool position = image && mode == PictureMode::BY_POSITION;
        // The choice in the drop-down survives the changes of type, even where the drop-down
        // itself is hidden.
        QCOMPARE(f.picture_mode->currentIndex(), picture_mode_position(mode));
        QCOMPARE(h.shown(f.keyword1), !image);
        // These four show and hide together. A keyword rule shows the table fields too, so they do
        // not depend on whether the type reads them; just the picture and form-field types hide
        // them.
        for (QWidget* field : {static_cast<QWidget*>(f.keyword2), static_cast<QWidget*>(f.tables),
                               static_cast<QWidget*>(f.row), static_cast<QWidget*>(f.col)}) {
            QCOMPARE(h.shown(field), !image && !form_field);
        }
        // A form-field rule names its control in keyword 1, under a label that says so.
        const QString keyword_label =
            form_field ? QStringLiteral("控件标签/标题:") : QStringLiteral("关键词1:");
        // Keyword 1 keeps one field for two meanings, so the label is looked up by the text
        // expected for this type. A text left over from the form-field type would not be found.
        QCOMPARE(h.shown(label_with_text(&editor(w), keyword_label)), !image);
        QCOMPARE(h.shown(label_of(f.picture_mode)), image);
        QCOMPARE(h.shown(f.picture_mode), image);
        QCOMPARE(h.shown(f.picture), image && !position);
        for (QWidget* field :
             {static_cast<QWidget*>(label_of(f.picture_table)),
              static_cast<QWidget*>(f.picture_table),
              static_cast<QWidget*>(label_of(f.picture_row)), static_cast<QWidget*>(f.picture_row),
              static_cast<QWidget*>(label_of(f.picture_col)),
              static_cast<QWidget*>(f.picture_col)}) {
            QCOMPARE(h.shown(field), position);
        }
        // Asks reads_search_in() for the expected answer, so the field on the screen and the rule
        // logic cannot disagree about which types use it.
        QCOMPARE(h.shown(f.search_in), reads_search_in(type));
        // Every one of the thirteen labels shows exactly when its field does.
        int labels = 0;
        for (const QLabel* label : editor(w).findChildren<QLabel*>()) {
            // Labels without a buddy belong to no field and are passed over.
            if (label->buddy()) {
                ++labels;
                QVERIFY2(h.shown(label) == h.shown(label->buddy()), qPrintable(label->text()));
            }
        }
        // Without this count the loop would also pass if labels lost their buddy links, since it
        // would then have nothing to compare.
        QCOMPARE(labels, 13);
        QCOMPARE(h.shown(label_with_text(&editor(w), QStringLiteral("图片序号:"))),
                 image && !position);
    }

    // The spin boxes and drop-downs draw their arrows, and a drop-down's highlighted entry is
    // white on the window's blue: painted, not only written in the style sheet.
    void arrowsAndHighlightArePainted() {
        // Takes images of the real widgets and looks at their pixels, because a style sheet can
        // name an arrow or a colour that never gets drawn.
        Harness h;
        MainWindow& w = *h.window;
        const EditorFields f(w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        f.row->setValue(5); // at neither end: both arrows can step
        const QImage box = f.row->grab().toImage();
        // The arrows' grey in the buttons' strip at the right, above and below its middle.
        const auto grey_in = [&](int top, int bottom) {
            // Looks for one pixel of exactly this grey in the rightmost 18 columns. The bottom is
            // not included, so the calls for the upper and lower half do not overlap: a box 30
            // high is split into 0 to 14 and 15 to 29.
            for (int y = top; y < bottom; ++y) {
                for (int x = box.width() - 18; x < box.width(); ++x) {
                    if (box.pixelColor(x, y) == QColor(0x55, 0x55, 0x55)) {
                        return true;
                    }
                }
            }
            return false;
        };
        // Each half is checked by itself, so one drawn arrow cannot make up for a missing one.
        QVERIFY(grey_in(0, box.height() / 2));
        QVERIFY(grey_in(box.height() / 2, box.height()));

        f.type->showPopup();
        QAbstractItemView* list = f.type->view();
        // The popup may take a moment to appear, so this keeps trying while events are handled.
        QTRY_VERIFY(list->isVisible());
        // Highlights the second entry in the popup; the editor starts with the first one chosen.
        list->setCurrentIndex(list->model()->index(1, 0));
        // The rectangle is in viewport coordinates, so the image is taken from the viewport as
        // well.
        const QRect entry = list->visualRect(list->currentIndex());
        const QImage shown = list->viewport()->grab(entry).toImage();
        // Two pixels from the left edge and halfway down lies in front of the text, so this reads
        // the background of the entry.
        QCOMPARE(shown.pixelColor(2, entry.height() / 2), QColor(0x2E, 0x86, 0xAB));
        bool white_text = false;
        // Smoothed letters are mostly blends of white and blue. One pixel of pure white is enough,
        // and the search stops there.
        for (int x = 0; x < shown.width() && !white_text; ++x) {
            for (int y = 0; y < shown.height() && !white_text; ++y) {
                white_text = shown.pixelColor(x, y) == Qt::white;
            }
        }
        QVERIFY(white_text);
        f.type->hidePopup();
    }

    // Each row gives what is typed, the rule that must come out and its text in the list. Expected
    // rules are built from the defaults, with just the fields the type reads, so the extra input
    // in the entries has to vanish.
    void addRuleOfEveryType_data() {
        QTest::addColumn<RuleEntry>("entry");
        QTest::addColumn<ExtractRule>("rule");
        QTest::addColumn<QString>("row");

        auto r = [](const QString& name, RuleType type) { return rule_of(name, type); };
        // Fields that a type does not read are filled too, to show they are left alone.
        RuleEntry e;
        e.name = QStringLiteral("工程名称");
        e.keyword1 = QStringLiteral("工程名称：");
        e.keyword2 = QStringLiteral("不读");
        e.tables = QStringLiteral("3");
        // Keyword 2 and table 3 are typed but do not appear here: a rule of this type takes
        // keyword 1 alone.
        ExtractRule x = r(e.name, RuleType::KEYWORD_AFTER);
        x.keyword = e.keyword1;
        QTest::newRow("after keyword") << e << x << QStringLiteral("工程名称 (关键词后)");

        // A new entry for each type, so no value typed for the case before is carried along.
        e = entry_of(RuleType::KEYWORD_BETWEEN, QStringLiteral("描述"),
                     QStringLiteral(" 项目名称 "), QStringLiteral("项目描述"));
        x = r(e.name, RuleType::KEYWORD_BETWEEN);
        x.keyword = QStringLiteral(" 项目名称 "); // keywords are taken as typed
        x.keyword2 = QStringLiteral("项目描述");
        QTest::newRow("between keywords") << e << x << QStringLiteral("描述 (两关键词间)");

        e = entry_of(RuleType::PARAGRAPH, QStringLiteral("验收结论"), QStringLiteral("验收结论"),
                     QStringLiteral("不读"));
        x = r(e.name, RuleType::PARAGRAPH);
        x.keyword = QStringLiteral("验收结论");
        QTest::newRow("paragraph") << e << x << QStringLiteral("验收结论 (整段)");

        e = entry_of(RuleType::CELL, QStringLiteral("地点"), QStringLiteral("不读"));
        // The range stands for tables 3, 4 and 5. A cell rule can hold one table, so the smallest,
        // 3, is taken.
        e.tables = QStringLiteral("3-5");
        e.row = 2;
        e.column = 4;
        x = r(e.name, RuleType::CELL);
        x.table_index = 3;
        x.row = 2;
        x.column = 4;
        QTest::newRow("cell takes the smallest table")
            << e << x << QStringLiteral("地点 (单元格 - 表格3)");

        e = entry_of(RuleType::ROW, QStringLiteral("整行"));
        // Shows that the smallest number counts and not the first one typed: "7,2" gives table 2.
        e.tables = QStringLiteral("7,2");
        e.row = 5;
        // Typed although a row rule has no use for a column; the expected rule leaves the column
        // unset.
        e.column = 9;
        x = r(e.name, RuleType::ROW);
        x.table_index = 2;
        x.row = 5;
        QTest::newRow("row") << e << x << QStringLiteral("整行 (整行 - 表格2)");

        e = entry_of(RuleType::TABLE, QStringLiteral("质量评估"));
        e.tables = QStringLiteral("1,2,3");
        x = r(e.name, RuleType::TABLE);
        // Several tables go into the list of indices, while the single index keeps its default.
        x.table_indices = QList<int>{1, 2, 3};
        QTest::newRow("several tables")
            << e << x << QStringLiteral("质量评估 (整表 - 表格[1, 2, 3])");

        // One number goes into the single index, and the list stays unset, so the same input field
        // fills different parts of the rule.
        e.tables = QStringLiteral("2");
        x = r(e.name, RuleType::TABLE);
        x.table_index = 2;
        QTest::newRow("one table") << e << x << QStringLiteral("质量评估 (整表 - 表格2)");

        // Text that is no number does not stop the rule: it falls back to the default table, shown
        // as 1 in the list.
        e.tables = QStringLiteral("x");
        x = r(e.name, RuleType::TABLE);
        QTest::newRow("unreadable table text")
            << e << x << QStringLiteral("质量评估 (整表 - 表格1)");

        e = entry_of(RuleType::IMAGE, QStringLiteral("现场照片"));
        e.picture = 3;
        e.picture_table = 2;
        x = r(e.name, RuleType::IMAGE);
        // In the number mode just the picture number counts; the picture table set to 2 above does
        // not reach the rule.
        x.image_index = 3;
        QTest::newRow("picture by number") << e << x << QStringLiteral("现场照片 (图片)");

        e.picture_mode = PictureMode::BY_POSITION;
        e.picture_table = 2;
        e.picture_row = 3;
        e.picture_column = 4;
        // The general table field says 9, yet the expected table is 2: in the position mode the
        // picture's own table field is the one that counts.
        e.tables = QStringLiteral("9");
        x = r(e.name, RuleType::IMAGE);
        x.table_index = 2;
        x.row = 3;
        x.column = 4;
        QTest::newRow("picture by position") << e << x << QStringLiteral("现场照片 (图片)");

        e = entry_of(RuleType::CONTENT_CONTROL, QStringLiteral("工程"), QStringLiteral(" 工程名称"),
                     QStringLiteral("不读"));
        e.tables = QStringLiteral("3");
        x = r(e.name, RuleType::CONTENT_CONTROL);
        // The leading space stays, as with the other keywords.
        x.keyword = QStringLiteral(" 工程名称");
        QTest::newRow("form field") << e << x << QStringLiteral("工程 (内容控件)");
    }

    void addRuleOfEveryType() {
        QFETCH(RuleEntry, entry);
        QFETCH(ExtractRule, rule);
        QFETCH(QString, row);
        Harness h;
        MainWindow& w = *h.window;
        const EditorFields f(w);
        // Fills the widgets, so that the click on the button then goes through the same path as
        // typed input.
        editor(w).set_entry(entry);
        f.add->click();
        // The size comes first, since reading element 0 of an empty list would not end in a plain
        // test failure.
        QCOMPARE(w.session().rules().size(), 1);
        QCOMPARE(w.session().rules()[0], rule);
        QCOMPARE(rows(w), QStringList{row});
        QVERIFY(h.log->warnings.isEmpty());
        // The name and both keywords empty; every other field keeps its value.
        QVERIFY(f.name->text().isEmpty());
        QVERIFY(f.keyword1->text().isEmpty());
        QVERIFY(f.keyword2->text().isEmpty());
        QCOMPARE(f.tables->text(), entry.tables);
        // value_or(-1) makes a type without a place in the drop-down fail the comparison instead
        // of reading an empty optional.
        QCOMPARE(f.type->currentIndex(), rule_type_position(entry.type).value_or(-1));
        QCOMPARE(f.picture_mode->currentIndex(), picture_mode_position(entry.picture_mode));
        QCOMPARE(f.row->value(), entry.row);
    }

    // The rules that the editor made above, filled back into an editor left at other values:
    // adding them again gives each rule back.
    void fillEditorGivesTheRuleBack_data() { addRuleOfEveryType_data(); }

    void fillEditorGivesTheRuleBack() {
        QFETCH(ExtractRule, rule);
        QFETCH(QString, row);
        Harness h;
        MainWindow& w = *h.window;
        const EditorFields f(w);
        // Starts from a type that differs from the rule's own: a picture rule meets an editor at
        // two keywords, and every other rule meets one at pictures. fill() therefore has to change
        // the type each time.
        RuleEntry other =
            entry_of(rule.type == RuleType::IMAGE ? RuleType::KEYWORD_BETWEEN : RuleType::IMAGE,
                     QStringLiteral("旧"), QStringLiteral("旧1"), QStringLiteral("旧2"));
        other.tables = QStringLiteral("8");
        other.row = other.column = other.picture = 9;
        other.picture_table = other.picture_row = other.picture_column = 9;
        // Begins at the opposite mode for a picture rule. One that holds a picture number finds
        // the editor at position, so fill() must switch the mode as well.
        other.picture_mode = rule.image_index ? PictureMode::BY_POSITION : PictureMode::BY_NUMBER;
        editor(w).set_entry(other);

        QVERIFY(editor(w).fill(rule));
        f.add->click();
        QCOMPARE(w.session().rules().size(), 1);
        // The old table 8 and the 9 in every other number would show up here if fill() left alone
        // a field that the rule reads.
        QCOMPARE(w.session().rules()[0], rule);
        QCOMPARE(rows(w), QStringList{row});
    }

    // The drop-down has no entry for the placeholder type, so fill() cannot show such a rule. It
    // must return false before it touches any field, or the editor would be left half changed.
    void fillEditorRefusesATemplateRule() {
        Harness h;
        MainWindow& w = *h.window;
        const EditorFields f(w);
        choose_rule_type(w, RuleType::CELL);
        f.name->setText(QStringLiteral("留下"));
        ExtractRule placeholder = rule_of(QStringLiteral("工程名称"), RuleType::PLACEHOLDER);
        QVERIFY(!editor(w).fill(placeholder));
        QCOMPARE(f.type->currentIndex(), rule_type_position(RuleType::CELL).value_or(-1));
        QCOMPARE(f.name->text(), QStringLiteral("留下"));
    }

    void nameIsTrimmedAndRequired() {
        Harness h;
        MainWindow& w = *h.window;
        const EditorFields f(w);
        // An ideographic space and a tab among ordinary spaces: nothing but white space counts as
        // no name at all.
        f.name->setText(QStringLiteral(" \u3000\t"));
        f.keyword1->setText(QStringLiteral("kept"));
        editor(w).add_rule();
        QVERIFY(w.session().rules().isEmpty());
        QCOMPARE(rows(w).size(), 0);
        QCOMPARE(h.log->warnings.size(), 1);
        QCOMPARE(h.log->warnings[0].title, QStringLiteral("提示"));
        QCOMPARE(h.log->warnings[0].text, QStringLiteral("请输入规则名称"));
        // A refused rule does not empty the editor, so what was typed is not lost.
        QCOMPARE(f.keyword1->text(), QStringLiteral("kept"));

        // Spaces at both ends go while the one inside stays. The "%1" must come through as
        // written, in the name and in the list text, although it looks like a place marker for
        // arg().
        f.name->setText(QStringLiteral("\u3000 名称 %1 \t"));
        editor(w).add_rule();
        f.name->setText(QStringLiteral("名称 %1"));
        editor(w).add_rule(); // the same name again is allowed
        QCOMPARE(w.session().rules().size(), 2);
        QCOMPARE(w.session().rules()[0].name, QStringLiteral("名称 %1"));
        QCOMPARE(rows(w), (QStringList{QStringLiteral("名称 %1 (关键词后)"),
                                       QStringLiteral("名称 %1 (关键词后)")}));
    }

    // Rules that the editor cannot make itself, or not in this form, still need a text in the
    // list.
    void listTextsOfTemplateAndOddRules() {
        Harness h;
        MainWindow& w = *h.window;
        ExtractRule placeholder = rule_of(QStringLiteral("工程名称"), RuleType::PLACEHOLDER);
        placeholder.table_index = 2;
        ExtractRule by_position = rule_of(QStringLiteral("图"), RuleType::IMAGE);
        by_position.table_index = 3;
        by_position.column = 1;
        ExtractRule empty_indices = rule_of(QStringLiteral("表"), RuleType::TABLE);
        empty_indices.table_index = 4;
        // The list of indices is set but empty, which is not the same as unset. The text then has
        // to use the single index, 4, and not show empty brackets.
        empty_indices.table_indices = QList<int>{};
        w.session().set_rules({placeholder, by_position, empty_indices});
        QCOMPARE(rows(w),
                 (QStringList{QStringLiteral("工程名称 (占位符)"), QStringLiteral("图 (图片)"),
                              QStringLiteral("表 (整表 - 表格4)")}));
    }

    void moveDeleteAndClear() {
        Harness h;
        MainWindow& w = *h.window;
        const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");
        add_named(w, {a, b, c});
        // Reads the names from the session, so the checks see the real order of the rules and not
        // just what the list shows.
        auto names = [&w] {
            QStringList out;
            for (const ExtractRule& r : w.session().rules()) {
                out << r.name;
            }
            return out;
        };
        // Adding rules makes none of them current, which the three clicks that follow depend on.
        QCOMPARE(w.rule_panel().current_row(), -1);

        button(w, QStringLiteral("下移"))->click(); // no row current: nothing
        button(w, QStringLiteral("上移"))->click();
        button(w, QStringLiteral("删除"))->click();
        QCOMPARE(names(), (QStringList{a, b, c}));

        w.rule_panel().set_current_row(0);
        button(w, QStringLiteral("上移"))->click(); // already first
        QCOMPARE(names(), (QStringList{a, b, c}));
        w.rule_panel().set_current_row(2);
        button(w, QStringLiteral("下移"))->click(); // already last
        QCOMPARE(names(), (QStringList{a, b, c}));

        // Row 2, which is C, is still current after the refused move, so C changes places with B.
        button(w, QStringLiteral("上移"))->click();
        QCOMPARE(names(), (QStringList{a, c, b}));
        QCOMPARE(w.rule_panel().current_row(), 1);
        button(w, QStringLiteral("上移"))->click(); // the selection followed the rule
        QCOMPARE(names(), (QStringList{c, a, b}));
        QCOMPARE(w.rule_panel().current_row(), 0);
        button(w, QStringLiteral("下移"))->click();
        QCOMPARE(names(), (QStringList{a, c, b}));
        QCOMPARE(w.rule_panel().current_row(), 1);
        // The visible list must agree with the session after the moves, not just the rules behind
        // it.
        QCOMPARE(rows(w),
                 (QStringList{QStringLiteral("A (关键词后)"), QStringLiteral("C (关键词后)"),
                              QStringLiteral("B (关键词后)")}));

        // Row 1 is current at this point, so this removes C and leaves A and B.
        button(w, QStringLiteral("删除"))->click();
        QCOMPARE(names(), (QStringList{a, b}));
        QCOMPARE(rows(w).size(), 2);
        QCOMPARE(w.rule_panel().current_row(), -1); // redrawn: nothing current
        // With no current row left, a second click must not delete the next rule as well.
        button(w, QStringLiteral("删除"))->click();
        QCOMPARE(names(), (QStringList{a, b}));

        // Clearing asks first: declined, the rules stay; an empty list asks nothing.
        button(w, QStringLiteral("清空"))->click();
        QCOMPARE(h.log->questions.size(), 1);
        // The question names the number of rules that would go, here the 2 that are left.
        QCOMPARE(h.log->questions[0].text, QStringLiteral("从列表中移除全部 2 个规则吗？"));
        QCOMPARE(names(), (QStringList{a, b}));
        h.log->answers = {true};
        button(w, QStringLiteral("清空"))->click();
        QVERIFY(w.session().rules().isEmpty());
        QCOMPARE(rows(w).size(), 0);
        button(w, QStringLiteral("清空"))->click();
        QVERIFY(w.session().rules().isEmpty());
        // Three clicks but two questions: the last one met an empty list and asked nothing.
        QCOMPARE(h.log->questions.size(), 2);
        QVERIFY(h.log->warnings.isEmpty());
    }
};

// Gives the caller ownership of the suite as a plain QObject, since the class itself is known just
// in this source file.
std::unique_ptr<QObject> make_rule_editor_tests() {
    return std::make_unique<RuleEditor>();
}

} // namespace velmora::testing

#include "test_rule_editor.moc"
