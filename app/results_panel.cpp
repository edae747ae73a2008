#include "results_panel.h"

#include <algorithm>
#include <memory>

#include <QDir>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document_outline.h"
#include "export_group.h"
#include "outline_dialog.h"
#include "prompts.h"
#include "result_cells.h"
#include "run_control.h"
#include "session.h"
#include "session_work.h"

namespace velmora {

ResultsPanel::ResultsPanel(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent)
    : QGroupBox(QStringLiteral("提取结果"), parent)
    , session_(session)
    , prompts_(prompts)
    , runs_(runs) {
    auto* layout = new QVBoxLayout;

    table_ = new QTableWidget;
    table_->setObjectName(QStringLiteral("result_table"));
    // As low as the file list's and the rule list's: see FilePanel.
    table_->setMinimumHeight(250);
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels({QStringLiteral("文件名"), QStringLiteral("规则名称"),
                                       QStringLiteral("规则类型"), QStringLiteral("提取内容")});
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Interactive);
    // The content takes the room the other columns leave.
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeColumnsToContents();
    // Nothing reads the table back: an edit would never reach the workbook.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long text ends in "…" (its whole text is in the tooltip) instead of showing as much of
    // its first words as fit in a row of one line.
    table_->setWordWrap(false);
    layout->addWidget(table_);

    auto* buttons = new QHBoxLayout;
    preview_button_ = new QPushButton(QStringLiteral("预览结果(&P)"));
    preview_button_->setObjectName(QStringLiteral("preview"));
    connect(preview_button_, &QPushButton::clicked, this, &ResultsPanel::preview_results);
    outline_button_ = new QPushButton(QStringLiteral("查看文档结构"));
    outline_button_->setObjectName(QStringLiteral("outline"));
    outline_button_->setEnabled(false);
    connect(outline_button_, &QPushButton::clicked, this, &ResultsPanel::outline_clicked);
    // Rules found from the documents go into the rule list, which only custom mode edits.
    suggest_button_ = new QPushButton(QStringLiteral("自动识别"));
    suggest_button_->setObjectName(QStringLiteral("suggest"));
    suggest_button_->setToolTip(
        QStringLiteral("从两份或更多同一格式的文档中找出各文档不同的内容，生成提取规则"));
    suggest_button_->setVisible(session_.mode() == Session::Mode::Custom);
    connect(suggest_button_, &QPushButton::clicked, this, &ResultsPanel::suggest_clicked);
    connect(&session_, &Session::mode_changed, this, [this](Session::Mode mode) {
        suggest_button_->setVisible(mode == Session::Mode::Custom);
    });
    extract_button_ = new QPushButton(QStringLiteral("开始提取(&E)"));
    // Its colours, hover and pressed looks are the window style sheet's (by this name).
    extract_button_->setObjectName(QStringLiteral("extract_button"));
    connect(extract_button_, &QPushButton::clicked, this, &ResultsPanel::start_extract);
    buttons->addWidget(preview_button_);
    buttons->addWidget(outline_button_);
    buttons->addWidget(suggest_button_);
    buttons->addWidget(extract_button_);
    layout->addLayout(buttons);

    export_group_ = new ExportGroup(session, prompts, runs);
    layout->addWidget(export_group_);
    setLayout(layout);

    connect(&session_, &Session::results_changed, this, &ResultsPanel::fill_table);
    connect(&session_, &Session::documents_changed, this, &ResultsPanel::show_outline_enabled);
}

void ResultsPanel::lock_for_run(bool locked) {
    if (locked) {
        lock_.lock(
            {preview_button_, outline_button_, suggest_button_, extract_button_, export_group_});
        return;
    }
    lock_.unlock();
    show_outline_enabled();
}

void ResultsPanel::show_outline_enabled() {
    if (!lock_.locked()) {
        outline_button_->setEnabled(session_.has_documents());
    }
}

bool ResultsPanel::ready_to_extract() {
    if (!session_.has_documents()) {
        prompts_.warning(QStringLiteral("提示"), QStringLiteral("请先添加文件"));
        return false;
    }
    if (session_.rules().isEmpty()) {
        prompts_.warning(QStringLiteral("提示"), QStringLiteral("请先添加提取规则"));
        return false;
    }
    return true;
}

void ResultsPanel::preview_results() {
    preview_document(0);
}

void ResultsPanel::preview_document(int row) {
    if (runs_.refuse_while_running() || !ready_to_extract()) {
        return;
    }
    if (row < 0 || static_cast<std::size_t>(row) >= session_.documents().size()) {
        return;
    }
    extract_in_background({session_.documents()[static_cast<std::size_t>(row)]}, true);
}

void ResultsPanel::start_extract() {
    if (runs_.refuse_while_running() || !ready_to_extract()) {
        return;
    }
    extract_in_background(session_.documents(), false);
}

void ResultsPanel::extract_in_background(std::vector<WordDocument> documents, bool preview) {
    // The run works on its own copies: the documents share their parsed content, which nothing
    // changes, and the rules are the ones in force at the click.
    auto out = std::make_shared<Extraction>();
    const QList<ExtractRule> rules = session_.rules();
    const std::size_t n = documents.size();
    runs_.start(
        preview ? QStringLiteral("正在预览…") : QStringLiteral("正在提取…"),
        RunControl::Bar::Counting,
        [out, documents = std::move(documents), rules](const RunContext& run) {
            evaluate_documents(documents, rules, run, *out);
        },
        [this, out, preview, n](const RunEnd& end) {
            if (!end.failure && out->delivered < n) {
                // Cancelled before the last document: the table keeps the results it had.
                emit says(preview ? QStringLiteral("已取消预览，结果保持不变")
                                  : QStringLiteral("已取消提取，结果保持不变"),
                          Tone::Warning);
                return;
            }
            // What escaped the evaluation (memory running out) ends the run with what was
            // extracted so far, said plainly.
            session_.set_results(std::move(out->results));
            if (end.failure) {
                emit says(QStringLiteral("提取失败"), Tone::Error);
                prompts_.warning(QStringLiteral("提取失败"), end.failure->text);
                return;
            }
            emit says(preview
                          ? QStringLiteral("预览完成")
                          : QStringLiteral("提取完成，共 %1 条记录").arg(session_.results().size()),
                      Tone::Success);
        });
}

void ResultsPanel::fill_table() {
    const QList<ExtractResult>& results = session_.results();
    // One repaint for the whole fill instead of one per item.
    table_->setUpdatesEnabled(false);
    // Rows start again at the default height: an earlier run's tall row must not stay tall.
    table_->setRowCount(0);
    table_->setRowCount(results.size());
    QHash<int, int> height_of_lines;
    for (int i = 0; i < results.size(); ++i) {
        const ExtractResult& r = results[i];
        auto* file = new QTableWidgetItem(r.file);
        // Which of several documents of one name, and the whole name where the column cuts it.
        file->setToolTip(QDir::toNativeSeparators(r.path));
        table_->setItem(i, 0, file);
        table_->setItem(i, 1, new QTableWidgetItem(r.rule_name));
        table_->setItem(i, 2, new QTableWidgetItem(r.rule_label()));
        QTableWidgetItem* content = make_content_item(r.content);
        table_->setItem(i, 3, content);
        // A row of several lines is as high as they are (a cell shows a bounded number of
        // them), measured by the view, which knows the fonts that draw them: once for each
        // number of lines, since measuring costs far more than filling. Rows of one line keep
        // the default height.
        const int lines = content->text().count(QLatin1Char('\n')) + 1;
        if (lines > 1) {
            const auto known = height_of_lines.constFind(lines);
            if (known != height_of_lines.constEnd()) {
                table_->setRowHeight(i, *known);
            } else {
                table_->resizeRowToContents(i);
                height_of_lines.insert(lines, table_->rowHeight(i));
            }
        }
    }
    // Names as wide as they are, within reason; the content column takes the rest.
    const int widest = std::max(120, table_->viewport()->width() * 3 / 10);
    for (int c = 0; c < 3; ++c) {
        table_->resizeColumnToContents(c);
        table_->setColumnWidth(c, std::min(table_->columnWidth(c), widest));
    }
    table_->setUpdatesEnabled(true);
}

void ResultsPanel::show_outline(int row) {
    if (runs_.refuse_while_running() || !session_.has_documents()) {
        return;
    }
    const std::vector<WordDocument>& documents = session_.documents();
    const WordDocument& doc = documents[static_cast<std::size_t>(row) < documents.size() ? row : 0];
    if (outline_dialog_) {
        outline_dialog_->close();
    }
    // The dialog keeps its own outline: the documents may change while it is open. Its parent
    // is the window, whose look it takes.
    outline_dialog_ = new OutlineDialog(document_outline(doc), window());
    outline_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(outline_dialog_, &OutlineDialog::rule_chosen, this, &ResultsPanel::outline_rule_chosen);
    // Over the results, beside the rule editor that its clicks fill.
    outline_dialog_->place_from(mapToGlobal(QPoint(0, 0)).x());
    outline_dialog_->show();
}

} // namespace velmora
