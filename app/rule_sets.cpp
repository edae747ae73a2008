// Rule sets: the rule list saved as a rules file, the very file velmora-cli --rules reads,
// and loaded back in place of the whole list.

#include "rule_panel.h"

#include "prompts.h"
#include "questions.h"
#include "rules_file.h"

namespace velmora {
namespace {

const QString kRulesFilter = QStringLiteral("规则文件 (*.json)");

} // namespace

void RulePanel::save_rules() {
    if (session_.rules().isEmpty()) {
        prompts_.warning(QStringLiteral("提示"), QStringLiteral("请先添加提取规则"));
        return;
    }
    QString path = prompts_.save_file_name(QStringLiteral("保存规则"), QString(), kRulesFilter,
                                           QStringLiteral("json"));
    if (path.isEmpty()) {
        return;
    }
    if (!path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".json");
    }
    // Asked here, about the name written: the dialog saw the name as typed.
    if (!may_write(prompts_, path)) {
        return;
    }
    if (const Status written = write_rules_file(path, session_.rules()); !written) {
        prompts_.warning(QStringLiteral("保存失败"), written.error().text);
        // The line must not go on saying that an earlier save succeeded.
        emit says(QStringLiteral("规则保存失败"), Tone::Error);
        return;
    }
    emit says(QStringLiteral("规则已保存"), Tone::Success);
}

void RulePanel::load_rules() {
    const QString path =
        prompts_.open_file_name(QStringLiteral("加载规则"), QString(), kRulesFilter);
    if (path.isEmpty()) {
        return;
    }
    const Result<QList<ExtractRule>> read = read_rules_file(path);
    if (!read) {
        prompts_.warning(QStringLiteral("规则加载失败"), read.error().text);
        return;
    }
    if (!may_replace_rules(prompts_, session_.rules().size(), read->size(),
                           QStringLiteral("规则文件"))) {
        return;
    }
    session_.set_rules(*read);
    prompts_.information(QStringLiteral("规则加载成功"),
                         QStringLiteral("已加载 %1 个提取规则").arg(read->size()));
}

} // namespace velmora
