// A whole session as a user has it: documents added, rules made in the editor (or taken from
// a template), preview, extraction and export; then the written workbook is read back by the
// export layer's independent reader and compared with what the documents hold.

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app_documents.h"
#include "app_test_util.h"
#include "suites.h"

namespace velmora::testing {

// Drives the window through both ways of getting rules, typed in the editor or read from a
// template, over the same three documents. add_documents has to run first: it fills the order and
// paths that the expected rows and the workbook check rely on. export_and_check comes last, once
// the extraction has filled the results.
class EndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Filled by add_documents from the session and parallel to paths. The first letter of a name
    // encodes the document's number, which number_at decodes: "b.docx" gives 1.
    QStringList order; // file names in the document set's order
    QStringList paths; // their paths, which the workbook's file names link to

    // Three form documents a, b and c (numbers 0, 1 and 2) in one folder, added with
    // "添加文件夹", which lists them in name order, whatever order the file system keeps.
    void add_documents(Harness& h) {
        const QString folder = dir->filePath(QStringLiteral("表单"));
        for (int i = 0; i < 3; ++i) {
            // The letter and the form number advance together, so i = 1 writes b.docx with the
            // contents numbered 1.
            write_form(QStringLiteral("%1/%2.docx").arg(folder).arg(QChar('a' + i)), i);
        }
        // The answer to the folder question must be waiting before the click, because the button
        // asks for it while the click is handled.
        h.log->directories = QStringList{folder};
        button(*h.window, QStringLiteral("添加文件夹"))->click();
        QCOMPARE(h.window->file_panel().rows().size(), 3);
        // Qt Test runs all test functions on one object, so without clearing, the second test
        // would see six names.
        order.clear();
        paths.clear();
        for (const WordDocument& doc : h.window->session().documents()) {
            order << doc.file_name();
            paths << QFileInfo(doc.path()).absoluteFilePath();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("a.docx"), QStringLiteral("b.docx"),
                                     QStringLiteral("c.docx")}));
    }
    // The number of the document at position p of the set.
    int number_at(int p) const { return order.at(p).at(0).unicode() - 'a'; }
    // The pictures the documents hold, for the reader to compare with the workbook's.
    QString write_pictures() {
        const QString folder = dir->filePath(QStringLiteral("pictures"));
        QDir().mkpath(folder);
        // Each file is flushed and closed when the lambda's QFile goes out of scope, so the
        // pictures are complete on disk before the reader starts.
        const auto put = [&](const QString& name, const std::string& bytes) {
            QFile f(folder + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The size is passed explicitly because picture data can hold zero bytes, where a
            // plain C string would end.
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        };
        for (int i = 0; i < 3; ++i) {
            put(QStringLiteral("cell_%1.png").arg(i), cell_picture_bytes(i));
        }
        // One body picture serves all three documents, whereas the cell picture differs by
        // document number.
        put(QStringLiteral("body.png"), body_picture_bytes());
        return folder;
    }
    // Key presses carrying the text, as an input method delivers Chinese; QTest::keyClicks
    // only knows the keys of a Latin keyboard.
    static void type_text(QWidget* field, const QString& text) {
        for (const QChar c : text) {
            // The key code is 0 and only the text matters to the field. sendEvent delivers before
            // it returns, so the text is in place for the next step. Characters go one UTF-16 unit
            // at a time.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &release);
        }
    }
    static void type_rule(MainWindow& w, RuleType type, const QString& name) {
        // Leaves the rule unfinished: the caller fills in the fields belonging to the type and
        // then presses add_rule.
        choose_rule_type(w, type);
        type_text(child(w, "rule_name"), name);
    }
    static QStringList content_column(const QTableWidget* t) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) {
            // Column 3 holds the extracted content, and column 0 the file name. item() returns
            // null for a cell never set, so every row needs an item here.
            out << t->item(r, 3)->text();
        }
        return out;
    }
    // Exports into a fresh folder and has the reader check the workbook against `scenario`.
    void export_and_check(Harness& h, const QString& scenario) {
        MainWindow& w = *h.window;
        const QString out = dir->filePath(QStringLiteral("输出"));
        QVERIFY(QDir().mkpath(out));
        exports(w).set_folder_text(out);
        exports(w).set_name_text(QStringLiteral("汇总"));
        button(w, QStringLiteral("导出Excel"))->click();
        const QString written = out + QStringLiteral("/汇总.xlsx");
        // Checked first so that a refused export reports its own message. value(0) yields an empty
        // entry for an empty list, which matters because QVERIFY2 may build its message even when
        // the check passes.
        QVERIFY2(h.log->warnings.isEmpty(),
                 qPrintable(h.log->warnings.value(0).title + h.log->warnings.value(0).text));
        QCOMPARE(h.log->informations.last().text, QStringLiteral("文件已保存到:\n") + written);
        QCOMPARE(status_text(w), QStringLiteral("导出成功"));

        QProcess reader;
        // Puts the script's error output, such as a Python traceback, into the same text as its
        // normal output, so the failure message shows both.
        reader.setProcessChannelMode(QProcess::MergedChannels);
        // write_pictures runs while the arguments are being built, hence before the process
        // starts. The document paths travel as one comma-joined argument in session order, so no
        // path may contain a comma.
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(VELMORA_APP_TEST_DIR "/check_window_workbook.py"), scenario,
                      written, write_pictures(), paths.join(QLatin1Char(','))});
        // Waits up to two minutes, and also fails if the interpreter could not be started.
        QVERIFY(reader.waitForFinished(120000));
        const QByteArray said = reader.readAll();
        // An exit code means something only after a normal exit, so a crash is tested for
        // separately.
        QVERIFY2(reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0,
                 said.constData());
    }

private slots:
    // A new folder for each test keeps the forms, pictures and workbook of one from reaching the
    // other; resetting the pointer in cleanup deletes it with its contents.
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void customRulesFromDocumentsToWorkbook() {
        Harness h;
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        add_documents(h);

        type_rule(w, RuleType::KEYWORD_AFTER, QStringLiteral("工程名称"));
        type_text(child(w, "keyword1"), QStringLiteral("工程名称"));
        child<QPushButton>(w, "add_rule")->click();
        type_rule(w, RuleType::PARAGRAPH, QStringLiteral("验收结论"));
        type_text(child(w, "keyword1"), QStringLiteral("验收结论"));
        child<QPushButton>(w, "add_rule")->click();
        type_rule(w, RuleType::CELL, QStringLiteral("施工单位"));
        // Rows and columns count from 1. The form's table has the header 项目, 内容, 照片 and below it
        // 施工单位, so row 2, column 2 is the company name.
        child<QSpinBox>(w, "row_index")->setValue(2);
        child<QSpinBox>(w, "col_index")->setValue(2);
        child<QPushButton>(w, "add_rule")->click();
        type_rule(w, RuleType::ROW, QStringLiteral("表头"));
        child<QSpinBox>(w, "row_index")->setValue(1);
        child<QPushButton>(w, "add_rule")->click();
        type_rule(w, RuleType::TABLE, QStringLiteral("整表"));
        child<QPushButton>(w, "add_rule")->click();
        type_rule(w, RuleType::IMAGE, QStringLiteral("现场照片"));
        choose_picture_mode(w, PictureMode::BY_POSITION);
        // Table 1, row 2, column 3 is the cell under 照片 in the 施工单位 row.
        child<QSpinBox>(w, "image_table")->setValue(1);
        child<QSpinBox>(w, "image_row")->setValue(2);
        child<QSpinBox>(w, "image_col")->setValue(3);
        child<QPushButton>(w, "add_rule")->click();
        type_rule(w, RuleType::IMAGE, QStringLiteral("第二张图"));
        choose_picture_mode(w, PictureMode::BY_NUMBER);
        // Picture numbers count from 0, unlike the positions above, so 1 selects the second
        // picture.
        child<QSpinBox>(w, "image_index")->setValue(1);
        child<QPushButton>(w, "add_rule")->click();
        QCOMPARE(w.rule_panel().rows().size(), 7);

        button(w, QStringLiteral("预览结果"))->click();
        // Expected contents for document k, one entry per rule in the order the rules were added.
        // The picture cell contributes no text, which leaves an empty string in the table's last
        // column and a trailing " | ".
        const auto document_rows = [](int k) {
            const QString n = QString::number(k);
            return QStringList{QStringLiteral("一号楼") + n,
                               QStringLiteral("合格") + n,
                               QStringLiteral("甲公司") + n,
                               QStringLiteral("['项目', '内容', '照片']"),
                               QStringLiteral("项目 | 内容 | 照片\n施工单位 | 甲公司%1 | ").arg(k),
                               QStringLiteral("[图片]"),
                               QStringLiteral("[图片]")};
        };
        // The preview shows the first document alone: its seven rows and nothing after them.
        QCOMPARE(content_column(child<QTableWidget>(w, "result_table")),
                 document_rows(number_at(0)));
        // The cell's own picture (a small one, its size in 字节), with its thumbnail.
        const QString picture_tip = child<QTableWidget>(w, "result_table")->item(5, 3)->toolTip();
        // Row 5 is the sixth rule, the picture chosen by position. The message is cut to 80
        // characters because an image tag follows the size.
        QVERIFY2(picture_tip.startsWith(QStringLiteral("<p>图片 %1 字节</p><img ")
                                            .arg(cell_picture_bytes(number_at(0)).size())),
                 qPrintable(picture_tip.left(80)));

        button(w, QStringLiteral("开始提取"))->click();
        // Seven rules over three documents make 21 rows.
        QCOMPARE(child<QTableWidget>(w, "result_table")->rowCount(), 21);
        for (int p = 0; p < 3; ++p) {
            // Rows are grouped by document, seven at a time: position 1 takes rows 7 to 13, and
            // the first row of each group names its file.
            QCOMPARE(content_column(child<QTableWidget>(w, "result_table")).mid(7 * p, 7),
                     document_rows(number_at(p)));
            QCOMPARE(child<QTableWidget>(w, "result_table")->item(7 * p, 0)->text(), order[p]);
        }
        QCOMPARE(status_text(w), QStringLiteral("提取完成，共 21 条记录"));

        export_and_check(h, QStringLiteral("rules"));
    }

    void templateFromDocumentsToWorkbook() {
        Harness h;
        MainWindow& w = *h.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        add_documents(h);
        child<QRadioButton>(w, "template_mode")->click();
        QVERIFY(template_row(w).isVisible());
        QVERIFY(!editor(w).isVisible());

        // The file answer is queued before the button is pressed, as with the folder in
        // add_documents.
        h.log->files =
            QStringList{write_form_template(dir->filePath(QStringLiteral("模板/模板.docx")))};
        button(w, QStringLiteral("选择模板"))->click();
        QCOMPARE(h.log->informations.last().text, QStringLiteral("已加载 4 个提取规则"));

        button(w, QStringLiteral("开始提取"))->click();
        const QString n = QString::number(number_at(1));
        // Four template rules per document put position 1 in rows 4 to 7. The first entry is the
        // whole paragraph with its "工程名称：", where the typed keyword rule gave only what follows
        // it.
        QCOMPARE(content_column(child<QTableWidget>(w, "result_table")).mid(4, 4),
                 (QStringList{QStringLiteral("工程名称：一号楼") + n, QStringLiteral("合格") + n,
                              QStringLiteral("甲公司") + n, QStringLiteral("[图片]")}));
        // Four rules over three documents.
        QCOMPARE(status_text(w), QStringLiteral("提取完成，共 12 条记录"));

        export_and_check(h, QStringLiteral("template"));
    }
};

std::unique_ptr<QObject> make_end_to_end_tests() {
    return std::make_unique<EndToEnd>();
}

} // namespace velmora::testing

#include "test_end_to_end.moc"
