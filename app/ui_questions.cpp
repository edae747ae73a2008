// The questions the window asks before it replaces what the user has: a file on disk, or the
// rules in the list.

#include "ui_main.h"

#include <QFileInfo>

#include "prompts.h"

namespace velmora {

bool MainWindow::may_write(const QString& path) {
    const QFileInfo target(path);
    // A folder of that name is nothing to replace: writing fails and says why.
    if ((!target.exists() && !target.isSymLink()) || target.isDir()) {
        return true;
    }
    return prompts->question(QStringLiteral("文件已存在"),
                             QStringLiteral("%1 已存在，是否替换？").arg(target.fileName()),
                             QStringLiteral("替换"), QStringLiteral("取消"));
}

bool MainWindow::may_replace_rules(int incoming, const QString& source) {
    if (rules.isEmpty()) {
        return true;
    }
    return prompts->question(
        QStringLiteral("替换规则"),
        QStringLiteral("规则列表中已有 %1 个规则。\n用%2中的 %3 个规则替换它们吗？")
            .arg(QString::number(rules.size()), source, QString::number(incoming)),
        QStringLiteral("替换"), QStringLiteral("取消"));
}

} // namespace velmora
