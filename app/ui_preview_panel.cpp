// The results panel: the results table, Preview on the first document (or the one double-clicked
// in the file list), the document's outline, Extract on all of them, and the export group beneath.

#include "ui_main.h"

#include <exception>
#include <memory>
#include <vector>

#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "evaluate.h"
#include "ordered_tasks.h"
#include "prompts.h"
#include "result_cells.h"

namespace velmora {
namespace {

// Preview and extraction both need documents and rules; the first that is missing is named.
bool ready_to_extract(const DocumentSet& documents, const QList<ExtractRule>& rules,
                      Prompts& prompts) {
    if (documents.empty()) {
        prompts.warning(QStringLiteral("提示"), QStringLiteral("请先添加文件"));
        return false;
    }
    if (rules.isEmpty()) {
        prompts.warning(QStringLiteral("提示"), QStringLiteral("请先添加提取规则"));
        return false;
    }
    return true;
}

} // namespace

QGroupBox* MainWindow::create_preview_panel() {
    auto* group = new QGroupBox(QStringLiteral("提取结果"));
    auto* layout = new QVBoxLayout;

    result_table = new QTableWidget;
    // As low as the file list's and the rule list's: see create_file_panel.
    result_table->setMinimumHeight(250);
    result_table->setColumnCount(4);
    result_table->setHorizontalHeaderLabels({QStringLiteral("文件名"), QStringLiteral("规则名称"),
                                             QStringLiteral("规则类型"),
                                             QStringLiteral("提取内容")});
    result_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    result_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    result_table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Interactive);
    // The content takes the room the other columns leave.
    result_table->horizontalHeader()->setStretchLastSection(true);
    result_table->resizeColumnsToContents();
    // Nothing reads the table back: an edit would never reach the workbook.
    result_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long text ends in "…" (its whole text is in the tooltip) instead of showing as much of
    // its first words as fit in a row of one line.
    result_table->setWordWrap(false);
    layout->addWidget(result_table);

    auto* buttons = new QHBoxLayout;
    btn_preview = new QPushButton(QStringLiteral("预览结果"));
    connect(btn_preview, &QPushButton::clicked, this, &MainWindow::preview_results);
    btn_outline = new QPushButton(QStringLiteral("查看文档结构"));
    btn_outline->setEnabled(false);
    connect(btn_outline, &QPushButton::clicked, this, &MainWindow::show_outline);
    btn_extract = new QPushButton(QStringLiteral("开始提取"));
    // Its colours, hover and pressed looks are the window style sheet's (by this name).
    btn_extract->setObjectName(QStringLiteral("extract_button"));
    connect(btn_extract, &QPushButton::clicked, this, &MainWindow::start_extract);
    buttons->addWidget(btn_preview);
    buttons->addWidget(btn_outline);
    buttons->addWidget(btn_extract);
    layout->addLayout(buttons);

    layout->addWidget(create_export_group());
    group->setLayout(layout);
    return group;
}

void MainWindow::preview_results() {
    preview_document(0);
}

void MainWindow::preview_document(int index) {
    if (refuse_while_running()) {
        return;
    }
    if (!ready_to_extract(documents, rules, *prompts)) {
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= documents.size()) {
        return;
    }
    extract_in_background({documents.at(static_cast<std::size_t>(index))}, true);
}

void MainWindow::start_extract() {
    if (refuse_while_running()) {
        return;
    }
    if (!ready_to_extract(documents, rules, *prompts)) {
        return;
    }
    extract_in_background(documents.documents(), false);
}

namespace {

// What an extraction run hands back to the window.
struct Extraction {
    QList<ExtractResult> results;
    std::size_t delivered = 0; // documents whose results are in `results`
    QString failure;
};

} // namespace

void MainWindow::extract_in_background(std::vector<Document> docs, bool preview) {
    // The run works on its own copies: the documents share their parsed content, which nothing
    // changes, and the rules are the ones in force at the click.
    auto out = std::make_shared<Extraction>();
    const QList<ExtractRule> run_rules = rules;
    BackgroundRun* reporter = run;
    const std::size_t n = docs.size();
    run_in_background(
        preview ? QStringLiteral("正在预览…") : QStringLiteral("正在提取…"), false,
        [out, docs = std::move(docs), run_rules, reporter, n](const tasks::CancelToken& cancel) {
            try {
                out->results.reserve(static_cast<int>(n) * run_rules.size());
                tasks::run_in_order<QList<ExtractResult>>(
                    n, [&](std::size_t i) { return evaluate(docs[i], run_rules); },
                    [&](std::size_t i, QList<ExtractResult>& of_doc) {
                        out->results.append(std::move(of_doc));
                        out->delivered = i + 1;
                        reporter->report(static_cast<int>(i + 1), static_cast<int>(n),
                                         QStringLiteral("正在处理: %1").arg(docs[i].file_name()));
                    },
                    tasks::RunOptions{0, &cancel});
            } catch (const std::exception& e) {
                // Extraction turns bad input into empty contents; what still escapes (memory
                // running out) ends the run with what was extracted so far, said plainly.
                out->failure = QString::fromLocal8Bit(e.what());
            }
        },
        [this, out, preview, n](bool) {
            if (out->failure.isEmpty() && out->delivered < n) {
                // Cancelled before the last document: the table keeps the results it had.
                set_status(preview ? QStringLiteral("已取消预览，结果保持不变")
                                   : QStringLiteral("已取消提取，结果保持不变"),
                           COLOR_WARNING);
                return;
            }
            results = std::move(out->results);
            results_stale = false;
            update_result_table();
            if (!out->failure.isEmpty()) {
                set_status(QStringLiteral("提取失败"), COLOR_ERROR);
                prompts->warning(QStringLiteral("提取失败"), out->failure);
                return;
            }
            set_status(preview ? QStringLiteral("预览完成")
                               : QStringLiteral("提取完成，共 %1 条记录").arg(results.size()),
                       COLOR_SUCCESS);
        });
}

void MainWindow::update_result_table() {
    // One repaint for the whole fill instead of one per item.
    result_table->setUpdatesEnabled(false);
    // Rows start again at the default height: an earlier run's tall row must not stay tall.
    result_table->setRowCount(0);
    result_table->setRowCount(results.size());
    QHash<int, int> height_of_lines;
    for (int i = 0; i < results.size(); ++i) {
        const ExtractResult& r = results[i];
        auto* file = new QTableWidgetItem(r.file);
        // Which of several documents of one name, and the whole name where the column cuts it.
        file->setToolTip(QDir::toNativeSeparators(r.path));
        result_table->setItem(i, 0, file);
        result_table->setItem(i, 1, new QTableWidgetItem(r.rule_name));
        result_table->setItem(i, 2, new QTableWidgetItem(r.rule_label()));
        QTableWidgetItem* content = make_content_item(r.content);
        result_table->setItem(i, 3, content);
        // A row of several lines is as high as they are (a cell shows a bounded number of
        // them), measured by the view, which knows the fonts that draw them: once for each
        // number of lines, since measuring costs far more than filling. Rows of one line keep
        // the default height.
        const int lines = content->text().count(QLatin1Char('\n')) + 1;
        if (lines > 1) {
            const auto known = height_of_lines.constFind(lines);
            if (known != height_of_lines.constEnd()) {
                result_table->setRowHeight(i, *known);
            } else {
                result_table->resizeRowToContents(i);
                height_of_lines.insert(lines, result_table->rowHeight(i));
            }
        }
    }
    // Names as wide as they are, within reason; the content column takes the rest.
    const int widest = std::max(120, result_table->viewport()->width() * 3 / 10);
    for (int c = 0; c < 3; ++c) {
        result_table->resizeColumnToContents(c);
        result_table->setColumnWidth(c, std::min(result_table->columnWidth(c), widest));
    }
    result_table->setUpdatesEnabled(true);
}

void MainWindow::results_outdated() {
    if (!results.isEmpty()) {
        results_stale = true;
    }
}

void MainWindow::inputs_changed() {
    results_outdated();
    show_inputs_status();
}

void MainWindow::show_inputs_status(const QString& note) {
    QStringList parts;
    if (!note.isEmpty()) {
        parts << note;
    }
    if (results_stale) {
        parts << QStringLiteral("结果已过期，请重新提取");
    }
    if (!parts.isEmpty()) {
        set_status(parts.join(QStringLiteral("；")), results_stale ? COLOR_WARNING : COLOR_SUCCESS);
    }
}

void MainWindow::set_status(const QString& text, QLatin1String color) {
    status_label->setText(text);
    status_label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
}

} // namespace velmora
