// Rule sets: the rule list saved as a rules file, the very file velmora-cli --rules reads,
// and loaded back in place of the whole list.

#include "ui_main.h"

#include <utility>

#include "prompts.h"
#include "rules_file.h"

namespace velmora {
namespace {

const QString kRulesFilter = QStringLiteral("规则文件 (*.json)");

} // namespace

void MainWindow::save_rules() {
    if (rules.isEmpty()) {
        prompts->warning(QStringLiteral("提示"), QStringLiteral("请先添加提取规则"));
        return;
    }
    QString path = prompts->save_file_name(QStringLiteral("保存规则"), QString(), kRulesFilter,
                                           QStringLiteral("json"));
    if (path.isEmpty()) {
        return;
    }
    if (!path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".json");
    }
    // Asked here, about the name written: the dialog saw the name as typed.
    if (!may_write(path)) {
        return;
    }
    if (const Status written = write_rules_file(path, rules); !written) {
        prompts->warning(QStringLiteral("保存失败"), written.error().text);
        // The line must not go on saying that an earlier save succeeded.
        set_status(QStringLiteral("规则保存失败"), COLOR_ERROR);
        return;
    }
    set_status(QStringLiteral("规则已保存"), COLOR_SUCCESS);
}

void MainWindow::load_rules() {
    const QString path =
        prompts->open_file_name(QStringLiteral("加载规则"), QString(), kRulesFilter);
    if (path.isEmpty()) {
        return;
    }
    Result<QList<ExtractRule>> read = read_rules_file(path);
    if (!read) {
        prompts->warning(QStringLiteral("规则加载失败"), read.error().text);
        return;
    }
    if (!may_replace_rules(read->size(), QStringLiteral("规则文件"))) {
        return;
    }
    rules = read.take();
    update_rule_list();
    inputs_changed();
    prompts->information(QStringLiteral("规则加载成功"),
                         QStringLiteral("已加载 %1 个提取规则").arg(rules.size()));
}

} // namespace velmora
