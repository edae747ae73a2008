#pragma once
// "规则管理器": the template row (template mode) or the rule editor (custom mode), the rule list
// with its buttons to move, delete and clear, and the rule sets ("保存规则", "加载规则").

#include <QGroupBox>
#include <QString>
#include <QStringList>

#include "session.h"
#include "ui_style.h"
#include "widget_lock.h"

class QListWidget;

namespace velmora {

class Prompts;
class RuleEditor;
class RunControl;
struct SuggestOutcome;
class TemplateRow;

class RulePanel : public QGroupBox {
    Q_OBJECT

public:
    RulePanel(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent = nullptr);

    RuleEditor& editor() { return *editor_; }
    TemplateRow& template_row() { return *template_row_; }

    // What the list shows, row for row, and the row the user picked (-1: none).
    QStringList rows() const;
    int current_row() const;
    void set_current_row(int row);

    // The whole panel is disabled while a run goes on.
    void lock_for_run(bool locked);

public slots:
    void move_rule_up();
    void move_rule_down();
    void delete_rule();
    void clear_rules();
    // The rules as a rules file, the very file velmora-cli --rules reads; and one read back in
    // place of the whole list.
    void save_rules();
    void load_rules();
    // "自动识别": rules found from the loaded documents in the background, then offered in a
    // dialog; the ticked ones take the list's place (asked first when it holds rules).
    void suggest_rules();

signals:
    void says(const QString& text, velmora::Tone tone);

private:
    void show_mode(Session::Mode mode);
    void refresh();
    void move_rule(int by);
    void offer_suggestions(const SuggestOutcome& outcome);

    Session& session_;
    Prompts& prompts_;
    RunControl& runs_;
    TemplateRow* template_row_ = nullptr;
    RuleEditor* editor_ = nullptr;
    QListWidget* rule_list_ = nullptr;
    WidgetLock lock_;
};

} // namespace velmora
