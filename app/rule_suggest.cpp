// "自动识别": the rules found from the loaded documents, offered for the rule list.

#include <memory>

#include "prompts.h"
#include "questions.h"
#include "rule_panel.h"
#include "run_control.h"
#include "session_work.h"
#include "suggest_dialog.h"
#include "suggest_rules.h"

namespace velmora {

// The work lambda fills the shared outcome off the window's thread, and the finish lambda reads it
// on the window's thread once the work has ended, so the two never touch it at the same time. Only
// the finish uses the panel.
void RulePanel::suggest_rules() {
    // RunControl::start would refuse as well, but asking first keeps the two-document warning from
    // appearing while another run goes on.
    if (runs_.refuse_while_running()) {
        return;
    }
    if (session_.documents().size() < 2) {
        prompts_.warning(QStringLiteral("自动识别"), suggest_needs_two_text());
        return;
    }
    // The run reads its own copies; the documents share their content, which nothing changes.
    auto outcome = std::make_shared<SuggestOutcome>();
    // RunControl emits ended() before it calls the finish, so the messages sent from the finish
    // come after whatever the window puts back.
    runs_.start(
        QStringLiteral("正在识别规则…"), RunControl::Bar::Counting,
        [outcome, documents = session_.documents()](const RunContext& run) {
            *outcome = suggest_from(documents, run);
        },
        [this, outcome](const RunEnd& end) {
            if (end.failure) {
                emit says(QStringLiteral("自动识别失败"), Tone::Error);
                prompts_.warning(QStringLiteral("自动识别失败"), end.failure->text);
                return;
            }
            // Either flag is enough to drop the outcome, which may then be partial; no rule has
            // been touched at this point.
            if (outcome->cancelled || end.cancelled) {
                emit says(QStringLiteral("已取消自动识别，规则保持不变"), Tone::Warning);
                return;
            }
            offer_suggestions(*outcome);
        });
}

void RulePanel::offer_suggestions(const SuggestOutcome& outcome) {
    // Tested before the empty rule list, so that documents of differing formats are given as the
    // reason rather than a lack of findings.
    if (outcome.fitting < 2) {
        emit says(QStringLiteral("自动识别：文档的格式各不相同"), Tone::Warning);
        prompts_.warning(QStringLiteral("自动识别"),
                         suggest_needs_two_text() + QStringLiteral("；已添加的文档格式各不相同。"));
        return;
    }
    if (outcome.rules.isEmpty()) {
        emit says(QStringLiteral("自动识别：没有找到规则"), Tone::Warning);
        prompts_.information(QStringLiteral("自动识别"),
                             QStringLiteral("没有找到在文档之间变化、且有固定标签的内容"));
        return;
    }
    QStringList first_documents;
    // At most three names go to the dialog: five documents give three, two give two.
    for (std::size_t d = 0; d < session_.documents().size() && d < 3; ++d) {
        first_documents << session_.documents()[d].file_name();
    }
    emit says(QStringLiteral("识别出 %1 条规则").arg(outcome.rules.size()), Tone::Success);
    SuggestDialog dialog(outcome, first_documents, window());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QList<ExtractRule> chosen = dialog.chosen_rules();
    // Ticking nothing ends here without the question about replacing, and a refusal leaves the
    // list as it was.
    if (chosen.isEmpty() || !may_replace_rules(prompts_, session_.rules().size(), chosen.size(),
                                               QStringLiteral("自动识别结果"))) {
        return;
    }
    // The session's signals go out inside this call, so the message below is sent after them.
    session_.set_rules(chosen);
    emit says(QStringLiteral("已添加 %1 个自动识别的规则").arg(chosen.size()), Tone::Success);
}

} // namespace velmora
