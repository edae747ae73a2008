#pragma once
// "提取结果": the results table, "预览结果" (the first document, or the one double-clicked in the
// file list), "查看文档结构", "自动识别" (custom mode), "开始提取" (every document), and the export
// group beneath.

#include <vector>

#include <QGroupBox>
#include <QPointer>
#include <QString>

#include "extract_types.h"
#include "ui_style.h"
#include "widget_lock.h"

class QPushButton;
class QTableWidget;

namespace velmora {

class WordDocument;
class ExportGroup;
class OutlineDialog;
class Prompts;
class RunControl;
class Session;

class ResultsPanel : public QGroupBox {
    Q_OBJECT

public:
    ResultsPanel(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent = nullptr);

    ExportGroup& export_group() { return *export_group_; }

    // The buttons that start a run, and the export group, are disabled while one goes on.
    void lock_for_run(bool locked);

public slots:
    void preview_results();
    // Preview on the document at this row of the session, in place of the first.
    void preview_document(int row);
    void start_extract();
    // Opens "文档结构" beside the window on the document at this row; a click there proposes
    // the rule for what was clicked (outline_rule_chosen).
    void show_outline(int row);

signals:
    // "查看文档结构" was clicked; the window answers with show_outline for the document the file
    // list points at.
    void outline_clicked();
    // "自动识别" was clicked; the rule panel finds the rules and offers them.
    void suggest_clicked();
    void outline_rule_chosen(const velmora::ExtractRule& rule);
    void says(const QString& text, velmora::Tone tone);

private:
    // Preview and extraction both need documents and rules; the first that is missing is named.
    bool ready_to_extract();
    // Every rule on each of `documents` in the background, in their order; the results replace
    // the session's once all are in. A cancelled run leaves the results as they were.
    void extract_in_background(std::vector<WordDocument> documents, bool preview);
    void fill_table();
    void show_outline_enabled();

    Session& session_;
    Prompts& prompts_;
    RunControl& runs_;
    QTableWidget* table_ = nullptr;
    QPushButton* preview_button_ = nullptr;
    QPushButton* outline_button_ = nullptr;
    QPushButton* suggest_button_ = nullptr; // in custom mode only
    QPushButton* extract_button_ = nullptr;
    ExportGroup* export_group_ = nullptr;
    QPointer<OutlineDialog> outline_dialog_; // the one open, if any
    WidgetLock lock_;
};

} // namespace velmora
