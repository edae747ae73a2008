// "查看文档结构": the button, the dialog on the selected document, what its grids show, and
// that each click fills the rule editor with the rule that takes what was clicked; and the
// double-click on a file that previews that document.

#include <functional>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app_documents.h"
#include "app_test_util.h"
#ifdef VELMORA_EXAMPLE_RULES
#include "report_layout.h"
#endif
#include "evaluate.h"
#include "outline_dialog.h"
#include "outline_rules.h"
#include "rules_file.h"
#include "suites.h"

namespace velmora::testing {
namespace {

using testkit::cell_xml;

// The text is wrapped in one paragraph, and pr carries raw cell properties such as a gridSpan or
// vMerge element. An empty text still goes through paragraph_xml, which the continuation cell of
// table 2 uses.
std::string tc(const std::string& text, const std::string& pr = {}) {
    return cell_xml(testkit::paragraph_xml(text), pr);
}

// One constant serves as a body paragraph, a cell text and an expected extraction result, so all
// three stay equal. It holds no colon, so it offers no label, and it has to stay long enough to be
// shortened in the dialog and refused as a short line.
const char* const kLongText = "本工程位于市区东部，主体结构为钢筋混凝土框架结构，地上十八层，地下两"
                              "层，施工单位按照设计文件组织施工。";

// Paragraphs: a label line, a heading, a value, a long line without a label.
// Table 1: | 项目 | 内容 | 照片 | / | 施工单位 | 甲公司 | <picture 1> | / | 备注 | 宽 (two columns)
// | Table 2: a cell merged down two rows beside a long text. Pictures: 0 in no cell (only in the
// body), 1 in table 1.
QString write_outline_form(const QString& path) {
    // Three grid columns are declared, so the last row, with only two cells, fills the grid
    // because its second cell spans two.
    const std::string grid3 = "<w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>";
    const std::string t1 = "<w:tbl>" + grid3 + "<w:tr>" + tc("项目") + tc("内容") + tc("照片") +
                           "</w:tr><w:tr>" + tc("施工单位") + tc("甲公司") +
                           cell_xml("<w:p>" + testkit::picture_run("rIdCell") + "</w:p>") +
                           "</w:tr><w:tr>" + tc("备注") + tc("宽", "<w:gridSpan w:val=\"2\"/>") +
                           "</w:tr></w:tbl>";
    // A vMerge with "restart" opens the merged cell and the bare vMerge in the next row continues
    // it, which makes 检查项 cover rows 1 and 2 of the first column.
    const std::string t2 = "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid><w:tr>" +
                           tc("检查项", "<w:vMerge w:val=\"restart\"/>") + tc(kLongText) +
                           "</w:tr><w:tr>" + tc("", "<w:vMerge/>") + tc("二") + "</w:tr></w:tbl>";
    // The order matters to the tests: they address paragraphs, tables and pictures by position.
    // The body picture is number 0 although its run comes after the table holding picture 1. The
    // two images differ in size, so mixing them up changes the extracted content.
    return testkit::DocxBuilder()
        .paragraph("工程名称：一号楼")
        .paragraph("一、验收结论：")
        .paragraph("合格")
        .paragraph(kLongText)
        .xml(t1)
        .xml(t2)
        .xml("<w:p>" + testkit::picture_run("rIdBody") + "</w:p>")
        .image("rIdBody", testkit::png_bytes(2, 2))
        .image("rIdCell", testkit::png_bytes(3, 2))
        .write(path);
}

// The dialog's parts, found by the names it gives them; tables by their numbers, from 1.
QTableWidget* grid(const OutlineDialog* d, int table) {
    // The temporary byte array lives until the end of the whole expression, so the pointer from
    // constData() is valid during the lookup. Storing that pointer in a variable first would leave
    // it dangling.
    return child<QTableWidget>(*d, (QByteArray("table_") + QByteArray::number(table)).constData());
}
QPushButton* table_title(const OutlineDialog* d, int table) {
    return child<QPushButton>(*d,
                              (QByteArray("table_title_") + QByteArray::number(table)).constData());
}
QListWidget* paragraphs(const OutlineDialog* d) {
    return child<QListWidget>(*d, "paragraphs");
}
QListWidget* pictures(const OutlineDialog* d) {
    return child<QListWidget>(*d, "pictures");
}
QString hint(const OutlineDialog* d) {
    return child<QLabel>(*d, "hint")->text();
}

// Fields not set here keep the defaults of ExtractRule. The expected rules below depend on that:
// those for table 1 leave table_index alone, and the one for a first-row cell leaves row alone.
ExtractRule rule_of(RuleType type, const QString& name) {
    ExtractRule r;
    r.type = type;
    r.name = name;
    return r;
}

// QTest runs each private slot as a test of its own, which is why the helpers stand outside that
// section. A test builds its own Harness, loads documents, opens the dialog and then checks the
// window, the session or the dialog.
class Outline : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // Two documents in the file list: the outline form, then a form of the usual layout.
    void load(Harness& h) {
        // The paths have to be in the log before add_files() runs. The order is used later: row 0
        // is 结构.docx and row 1 is 表单.docx, whose 7 returns in the extracted value 一号楼7.
        h.log->file_lists = {{write_outline_form(dir->filePath(QStringLiteral("结构.docx"))),
                              write_form(dir->filePath(QStringLiteral("表单.docx")), 7)}};
        h.window->file_panel().add_files();
    }

    // Clicks the button and gives the dialog it opened, once shown.
    static OutlineDialog* open_outline(MainWindow& w) {
        // An earlier dialog can still be a child of the window while it waits to be deleted, so
        // hidden ones are passed over. The result is null when no dialog is visible or the window
        // is not exposed in time; callers check it before use.
        button(w, QStringLiteral("查看文档结构"))->click();
        for (OutlineDialog* dialog : w.findChildren<OutlineDialog*>()) {
            if (dialog->isVisible()) {
                return QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
            }
        }
        return nullptr;
    }

    // Row and column count from 0 here, while the rules count from 1. The click goes to the
    // viewport because visualRect() gives viewport coordinates. For an index covered by a span the
    // rectangle is that of the whole span, so its centre lies in the merged cell. The cell has to
    // be in view.
    static void click_cell(QTableWidget* grid, int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, column)).center());
    }
    static void click_item(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

private slots:
    // QTest calls init() before and cleanup() after each test, so no test sees another's files.
    // The Harness is local to the test function and is gone before the directory is removed.
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    // The button is followed through every change of the list: off when empty, on after loading,
    // off after removing both rows, on after loading again, off after clearing. Emptying is tested
    // both ways because each is a separate call on the panel.
    void buttonBesidePreviewEnabledWithDocuments() {
        Harness h;
        MainWindow& w = *h.window;
        QCOMPARE(button(w, QStringLiteral("查看文档结构"))->text(), QStringLiteral("查看文档结构"));
        QCOMPARE(button(w, QStringLiteral("查看文档结构"))->parentWidget(),
                 button(w, QStringLiteral("预览结果"))->parentWidget());
        QVERIFY(!button(w, QStringLiteral("查看文档结构"))->isEnabled());
        load(h);
        QVERIFY(button(w, QStringLiteral("查看文档结构"))->isEnabled());
        w.file_panel().select_rows({0, 1});
        w.file_panel().remove_selected();
        QVERIFY(!button(w, QStringLiteral("查看文档结构"))->isEnabled());
        load(h);
        h.log->answers = {true}; // clear them
        w.file_panel().clear_files();
        QVERIFY(!button(w, QStringLiteral("查看文档结构"))->isEnabled());
    }

    void opensOnTheSelectedDocumentElseTheFirst() {
        Harness h;
        MainWindow& w = *h.window;
        load(h);
        // The QPointer turns null when the dialog is destroyed, so the test can wait for that
        // below without touching a dead object.
        const QPointer<OutlineDialog> first = open_outline(w);
        QVERIFY(first);
        QCOMPARE(first->outline().file, QStringLiteral("结构.docx"));
        QVERIFY(!first->isModal()); // the editor stays usable beside it

        w.file_panel().select_rows({1});
        OutlineDialog* second = open_outline(w);
        QVERIFY(second);
        QCOMPARE(second->outline().file, QStringLiteral("表单.docx"));
        QCOMPARE(second->windowTitle(), QStringLiteral("文档结构 - 表单.docx"));
        // The wait lets the event loop run until the first dialog is really deleted. It has to
        // come before the count, which could otherwise still find two.
        QTRY_VERIFY(!first); // the earlier dialog went
        QCOMPARE(w.findChildren<OutlineDialog*>().size(), 1);
    }

    void gridsDrawMergedCellsPicturesAndShortTexts() {
        Harness h;
        load(h);
        OutlineDialog* d = open_outline(*h.window);
        QVERIFY(d);
        QCOMPARE(d->findChildren<QTableWidget*>().size(), 2);
        // Four text lines and the paragraph holding the body picture make five; the paragraphs
        // inside table cells are not counted.
        QCOMPARE(paragraphs(d)->count(), 5);
        QCOMPARE(table_title(d, 1)->text(), QStringLiteral("表格 1 · 3 行 × 3 列"));

        QTableWidget* t1 = grid(d, 1);
        QCOMPARE(t1->rowCount(), 3);
        QCOMPARE(t1->columnCount(), 3);
        // Headers show numbers from 1, as the rules do, while the item indexes count from 0: index
        // 2 reads "3" and row index 1 reads "2".
        QCOMPARE(t1->horizontalHeaderItem(2)->text(), QStringLiteral("3"));
        QCOMPARE(t1->verticalHeaderItem(1)->text(), QStringLiteral("2"));
        QCOMPARE(t1->columnSpan(2, 1), 2); // a cell spanning two columns is drawn once
        QCOMPARE(t1->item(2, 1)->text(), QStringLiteral("宽"));
        QVERIFY(t1->item(1, 2)->text().contains(QStringLiteral("［图片 1］")));
        // The picture cell is compared with its left neighbour, a plain text cell, so the test
        // asks only for a difference and fixes no colour.
        QVERIFY(t1->item(1, 2)->background() != t1->item(1, 1)->background());

        QTableWidget* t2 = grid(d, 2);
        QCOMPARE(t2->rowSpan(0, 0), 2); // a cell merged down is drawn over both rows
        const QString long_text = QString::fromUtf8(kLongText);
        // The grid shows a shortened text ending in an ellipsis, and the tooltip keeps the full
        // one. The cell's tooltip may hold more than the text, so it is checked with contains(),
        // while the paragraph's must be equal.
        QVERIFY(t2->item(0, 1)->text().endsWith(QStringLiteral("…")));
        QVERIFY(t2->item(0, 1)->text().size() < long_text.size());
        QVERIFY(t2->item(0, 1)->toolTip().contains(long_text));
        QVERIFY(paragraphs(d)->item(3)->text().endsWith(QStringLiteral("…")));
        QCOMPARE(paragraphs(d)->item(3)->toolTip(), long_text);
        QCOMPARE(pictures(d)->count(), 2);
    }

    // Each click fills the editor; adding then gives exactly the rule for what was clicked,
    // and that rule takes the clicked content from the document.
    void clicksFillTheEditorWithTheRule() {
        Harness h;
        MainWindow& w = *h.window;
        load(h);
        OutlineDialog* d = open_outline(w);
        QVERIFY(d);

        // The click is stored as a function and run only in the loop, so each case starts after
        // the previous rule was added. The expected rule is compared as a whole, so a field left
        // over from an earlier click makes the case fail.
        struct Case {
            const char* name;
            std::function<void()> click;
            ExtractRule expected;
            ExtractContent content; // what the rule takes; monostate: not checked
        };
        // The click lands on indexes (1, 1), which become row 2, column 2. The name comes from the
        // cell to the left, 施工单位.
        ExtractRule cell = rule_of(RuleType::CELL, QStringLiteral("施工单位"));
        cell.row = 2;
        cell.column = 2;
        // The click aims at index (2, 2), the covered half of the wide cell. The rule has to name
        // column 2, where the merged cell starts, and not column 3.
        ExtractRule merged = rule_of(RuleType::CELL, QStringLiteral("备注"));
        merged.row = 3;
        merged.column = 2;
        // The clicked cell is in the first row of table 2, beside the cell merged down, and takes
        // its name from that cell.
        ExtractRule down = rule_of(RuleType::CELL, QStringLiteral("检查项"));
        down.table_index = 2;
        down.column = 2;
        // The expected content has three entries, one for each cell of the row. The last is an
        // empty string because that cell holds a picture and no text.
        ExtractRule row = rule_of(RuleType::ROW, QStringLiteral("施工单位"));
        row.row = 2;
        ExtractRule table = rule_of(RuleType::TABLE, QStringLiteral("表格2"));
        table.table_index = 2;
        // A picture inside a cell is found by row 2, column 3, so image_index stays unset. Its
        // name is the text on its left, 甲公司.
        ExtractRule by_cell = rule_of(RuleType::IMAGE, QStringLiteral("甲公司"));
        by_cell.row = 2;
        by_cell.column = 3;
        // This picture is in no cell, so its number is the only way to address it. Picture numbers
        // start at 0, unlike rows and columns.
        ExtractRule by_number = rule_of(RuleType::IMAGE, QStringLiteral("图片0"));
        by_number.image_index = 0;
        // The keyword keeps the full-width colon as it stands in the document, while the rule's
        // name drops it.
        ExtractRule label = rule_of(RuleType::KEYWORD_AFTER, QStringLiteral("工程名称"));
        label.keyword = QStringLiteral("工程名称：");
        // A heading takes the text below it: 合格 and the long line are expected joined with nothing
        // between them.
        ExtractRule heading = rule_of(RuleType::PARAGRAPH, QStringLiteral("一、验收结论"));
        heading.keyword = QStringLiteral("一、验收结论：");

        const Case cases[] = {
            {"cell_named_after_its_left_label", [&] { click_cell(grid(d, 1), 1, 1); }, cell,
             QStringLiteral("甲公司")},
            {"merged_cell_at_its_first_column", [&] { click_cell(grid(d, 1), 2, 2); }, merged,
             QStringLiteral("宽")},
            {"cell_beside_a_merge_named_after_it", [&] { click_cell(grid(d, 2), 0, 1); }, down,
             QString::fromUtf8(kLongText)},
            {"row_header",
             [&] {
                 QHeaderView* header = grid(d, 1)->verticalHeader();
                 // The x value is the middle of the header. The y value is the top of section 1,
                 // the second row, plus 4 pixels to land inside it.
                 QTest::mouseClick(
                     header->viewport(), Qt::LeftButton, {},
                     QPoint(header->width() / 2, header->sectionViewportPosition(1) + 4));
             },
             row, QStringList{QStringLiteral("施工单位"), QStringLiteral("甲公司"), QString()}},
            {"table_title", [&] { table_title(d, 2)->click(); }, table, {}},
            {"picture_cell_by_its_cell", [&] { click_cell(grid(d, 1), 1, 2); }, by_cell, {}},
            {"picture_by_number", [&] { click_item(pictures(d), 0); }, by_number, {}},
            {"label_and_value_line", [&] { click_item(paragraphs(d), 0); }, label,
             QStringLiteral("一号楼")},
            {"heading", [&] { click_item(paragraphs(d), 1); }, heading,
             QStringLiteral("合格") + QString::fromUtf8(kLongText)},
        };
        // The first document is the one the dialog shows when no other is selected, so each rule
        // runs on the document it was clicked in.
        const WordDocument& doc = w.session().documents().front();
        for (const Case& c : cases) {
            // The count has to grow by exactly one. This shows that the rule was accepted, and
            // that last() below is the new rule and not an older one.
            const int before = w.session().rules().size();
            c.click();
            QCOMPARE(editor(w).entry().name, c.expected.name);
            editor(w).add_rule();
            QVERIFY2(w.session().rules().size() == before + 1, c.name);
            QVERIFY2(w.session().rules().last() == c.expected, c.name);
            if (!is_none(c.content)) {
                QVERIFY2(extract_by_rule(doc, w.session().rules().last()) == c.content, c.name);
            }
            QVERIFY2(hint(d).contains(c.expected.name), c.name);
        }
        // The picture rules take the pictures the outline numbers.
        QCOMPARE(extract_by_rule(doc, by_cell), extract_by_rule(doc, [] {
                     ExtractRule r = rule_of(RuleType::IMAGE, QString());
                     r.image_index = 1;
                     return r;
                 }()));
    }

    // Which rule a paragraph proposes, by its label, its value and the heading test.
    void paragraphRules() {
        // Here 23 characters stand before the colon, so the text is refused as a label even though
        // a value follows.
        const QString long_label =
            QStringLiteral("这是一个非常长的标签文字超过了二十个字符的长度：值");
        // A value after the colon decides first: "1.工程名称：一号楼" gives a keyword rule although it is
        // flagged as a heading. Without a value the flag decides: "Remarks:" gives KEYWORD_AFTER,
        // "验收意见：" gives PARAGRAPH. In "Name : Li" the keyword keeps the space before the colon and
        // the name loses it. An empty type means that no rule is expected.
        const struct {
            const char* name;
            QString text;
            bool heading;
            std::optional<RuleType> type;
            QString keyword;
            QString rule_name;
        } cases[] = {
            {"label_and_value", QStringLiteral("工程名称：一号楼"), false, RuleType::KEYWORD_AFTER,
             QStringLiteral("工程名称："), QStringLiteral("工程名称")},
            {"ascii_colon_and_space", QStringLiteral("Name : Li"), false, RuleType::KEYWORD_AFTER,
             QStringLiteral("Name :"), QStringLiteral("Name")},
            {"heading_with_a_value_is_a_label", QStringLiteral("1.工程名称：一号楼"), true,
             RuleType::KEYWORD_AFTER, QStringLiteral("1.工程名称："), QStringLiteral("1.工程名称")},
            {"label_without_value_the_value_below", QStringLiteral("Remarks:"), false,
             RuleType::KEYWORD_AFTER, QStringLiteral("Remarks:"), QStringLiteral("Remarks")},
            {"heading_ending_with_colon", QStringLiteral("验收意见："), true, RuleType::PARAGRAPH,
             QStringLiteral("验收意见："), QStringLiteral("验收意见")},
            {"short_line", QStringLiteral("验收结论"), false, RuleType::PARAGRAPH,
             QStringLiteral("验收结论"), QStringLiteral("验收结论")},
            {"long_line", QString::fromUtf8(kLongText), false, std::nullopt, {}, {}},
            {"label_too_long", long_label, false, std::nullopt, {}, {}},
            {"empty", QString(), false, std::nullopt, {}, {}},
        };
        for (const auto& c : cases) {
            const std::optional<ExtractRule> rule =
                outline_paragraph_rule(OutlineParagraph{1, c.text, c.heading});
            // This check comes first because it guarantees that c.type holds a value whenever rule
            // does, so both can be dereferenced below.
            QVERIFY2(rule.has_value() == c.type.has_value(), c.name);
            if (rule) {
                QVERIFY2(rule->type == *c.type, c.name);
                QVERIFY2(rule->keyword == c.keyword, c.name);
                QVERIFY2(rule->name == c.rule_name, c.name);
            }
        }
    }

    void lineWithoutLabelFillsNothing() {
        Harness h;
        MainWindow& w = *h.window;
        load(h);
        OutlineDialog* d = open_outline(w);
        QVERIFY(d);
        // A known name is put in the editor first, so that finding it again after the click proves
        // nothing was overwritten.
        edit_entry(w, [](RuleEntry& e) { e.name = QStringLiteral("原样"); });
        click_item(paragraphs(d), 3);
        QCOMPARE(editor(w).entry().name, QStringLiteral("原样"));
        QVERIFY(hint(d).contains(QStringLiteral("无法生成规则")));
    }

    // Headers, footers and text boxes stand as their own lists; a click makes the keyword rule
    // with its 查找范围 set to the place, and the rule then finds the value there.
    void headersFootersAndTextBoxesMakeRulesThatLookThere() {
        Harness h;
        MainWindow& w = *h.window;
        // The id rIdH ties the header part to the reference in the last section, so both calls
        // have to use the same one. Each label occurs in one place only, so finding its value
        // shows that the rule searched there.
        const QString path =
            testkit::DocxBuilder()
                .header_footer("header", "rIdH", testkit::paragraph_xml("报告编号：R-1"))
                .paragraph("工程名称：一号楼")
                .xml("<w:p>" + testkit::text_box_run(testkit::paragraph_xml("施工单位：框内单位")) +
                     "</w:p>")
                .last_section(testkit::header_reference("default", "rIdH"))
                .write(dir->filePath(QStringLiteral("页眉.docx")));
        h.log->file_lists = {{path}};
        w.file_panel().add_files();
        OutlineDialog* d = open_outline(w);
        QVERIFY(d);
        const struct {
            const char* list;
            const char* keyword;
            SearchIn where;
            const char* where_text;
            const char* value;
        } places[] = {
            {"headers_footers", "报告编号：", SearchIn::HEADERS_FOOTERS, "页眉页脚", "R-1"},
            {"text_boxes", "施工单位：", SearchIn::TEXT_BOXES, "文本框", "框内单位"}};
        for (const auto& p : places) {
            auto* list = child<QListWidget>(*d, p.list);
            // isVisibleTo() asks whether the list itself is hidden inside the dialog, whatever the
            // state of the dialog's own window.
            QVERIFY(list->isVisibleTo(d));
            QCOMPARE(list->count(), 1);
            click_item(list, 0);
            const RuleEntry e = editor(w).entry();
            QVERIFY(e.type == RuleType::KEYWORD_AFTER);
            QCOMPARE(e.keyword1, QString::fromUtf8(p.keyword));
            QVERIFY(e.search_in == p.where);
            QVERIFY2(
                hint(d).contains(QStringLiteral("查找范围：") + QString::fromUtf8(p.where_text)),
                qPrintable(hint(d)));
            editor(w).add_rule();
            // The rule is read back from the session, so this also covers the search place
            // surviving the step from editor entry to stored rule.
            QCOMPARE(extract_by_rule(w.session().documents().at(0), w.session().rules().last()),
                     ExtractContent(QString::fromUtf8(p.value)));
        }
        // The body's list holds the body alone.
        for (int i = 0; i < paragraphs(d)->count(); ++i) {
            QVERIFY(!paragraphs(d)->item(i)->text().contains(QStringLiteral("报告编号")) &&
                    !paragraphs(d)->item(i)->text().contains(QStringLiteral("施工单位")));
        }
    }

    void clickInTemplateModeSwitchesToTheEditor() {
        Harness h;
        MainWindow& w = *h.window;
        load(h);
        // The editor has to be hidden first, or its being shown after the click would prove
        // nothing.
        child<QRadioButton>(w, "template_mode")->setChecked(true);
        QVERIFY(!h.shown(&editor(w)));
        OutlineDialog* d = open_outline(w);
        QVERIFY(d);
        table_title(d, 1)->click();
        QVERIFY(w.session().mode() == Session::Mode::Custom);
        QVERIFY(h.shown(&editor(w)));
        QVERIFY(child<QRadioButton>(w, "custom_mode")->isChecked());
        QVERIFY(editor(w).entry().type == RuleType::TABLE);
    }

#ifdef VELMORA_EXAMPLE_RULES
    // Every position rule of the sample rules file is made by a click on a sample report.
    void examplePositionRulesByClicking() {
        // The report needs a value for each kind of position rule: a contractor cell, quality
        // rows, the table holding them and a photo.
        examples::Report report;
        report.project = "城东新区第一中学教学楼";
        report.contractor = "第一建筑工程有限公司";
        report.remark = "资料齐全，同意验收。";
        report.quality = {{"地基与基础", "合格", "王明"}, {"主体结构", "优良", "李强"}};
        report.photo_png = testkit::png_bytes(12, 9);
        const QString path = dir->filePath(QStringLiteral("report.docx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const std::string bytes = examples::report_docx(report);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Closing writes out what is still buffered, so the file is complete before the window
        // loads it.
        file.close();

        Harness h;
        MainWindow& w = *h.window;
        h.log->file_lists = {{path}};
        w.file_panel().add_files();
        OutlineDialog* d = open_outline(w);
        QVERIFY(d);
        // Where a person sees each value: 施工单位's value, 主体结构's row, the second
        // table, the photo.
        click_cell(grid(d, 1), 0, 1);
        editor(w).add_rule();
        QHeaderView* header = grid(d, 2)->verticalHeader();
        // Section 2 is the third row. 主体结构 is the second quality entry, so one row stands above
        // both entries.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->width() / 2, header->sectionViewportPosition(2) + 4));
        editor(w).add_rule();
        table_title(d, 2)->click();
        editor(w).add_rule();
        click_cell(grid(d, 1), 0, 3);
        editor(w).add_rule();

        // QStringLiteral accepts only a literal, so the build has to define the macro as a quoted
        // path.
        const Result<QList<ExtractRule>> sample =
            read_rules_file(QStringLiteral(VELMORA_EXAMPLE_RULES));
        QVERIFY(sample);
        // The sample's position rules keep their file order and are compared by index below. The
        // clicks above therefore have to follow that order: cell, row, table, picture.
        QList<ExtractRule> positions;
        for (const ExtractRule& r : sample.value()) {
            if (r.type == RuleType::CELL || r.type == RuleType::ROW || r.type == RuleType::TABLE ||
                r.type == RuleType::IMAGE) {
                positions << r;
            }
        }
        // Equal sizes are required before the loop, since it indexes the session's rules by the
        // positions found in the sample.
        QCOMPARE(w.session().rules().size(), positions.size());
        for (int i = 0; i < positions.size(); ++i) {
            ExtractRule clicked = w.session().rules()[i];
            clicked.name = positions[i].name; // the user confirms or changes the name
            QVERIFY2(clicked == positions[i], qPrintable(positions[i].name));
        }
    }
#endif

    void doubleClickPreviewsThatDocument() {
        Harness h;
        MainWindow& w = *h.window;
        load(h);
        // Preview needs at least one rule to show a result, so one is set directly in the session
        // without going through the editor.
        ExtractRule rule = rule_of(RuleType::KEYWORD_AFTER, QStringLiteral("工程名称"));
        rule.keyword = QStringLiteral("工程名称");
        w.session().set_rules({rule});
        auto* list = child<QListWidget>(w, "file_list");
        const QPoint second = list->visualItemRect(list->item(1)).center();
        // A real double-click begins with a plain click on the same spot, so that is sent first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        // Two documents are loaded, yet a single result is expected: only the double-clicked one
        // is previewed.
        QCOMPARE(w.session().results().size(), 1);
        QCOMPARE(w.session().results()[0].file, QStringLiteral("表单.docx"));
        QCOMPARE(w.session().results()[0].content, ExtractContent(QStringLiteral("一号楼7")));
        QCOMPARE(status_text(w), QStringLiteral("预览完成"));
        w.results_panel().preview_results();
        QCOMPARE(w.session().results()[0].file,
                 QStringLiteral("结构.docx")); // the button takes the first
    }
};

} // namespace

// The test class lives in an unnamed namespace, so other files can reach it only through this
// function. The caller owns the object.
std::unique_ptr<QObject> make_outline_tests() {
    return std::make_unique<Outline>();
}

} // namespace velmora::testing

#include "test_outline.moc"
