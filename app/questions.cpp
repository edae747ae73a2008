#include "questions.h"

#include <QFileInfo>

#include "prompts.h"

namespace velmora {

bool may_write(Prompts& prompts, const QString& path) {
    const QFileInfo target(path);
    // A folder of that name is nothing to replace: writing fails and says why.
    if ((!target.exists() && !target.isSymLink()) || target.isDir()) {
        return true;
    }
    return prompts.question(QStringLiteral("文件已存在"),
                            QStringLiteral("%1 已存在，是否替换？").arg(target.fileName()),
                            QStringLiteral("替换"), QStringLiteral("取消"));
}

bool may_replace_rules(Prompts& prompts, int current, int incoming, const QString& source) {
    if (current == 0) {
        return true;
    }
    return prompts.question(
        QStringLiteral("替换规则"),
        QStringLiteral("规则列表中已有 %1 个规则。\n用%2中的 %3 个规则替换它们吗？")
            .arg(QString::number(current), source, QString::number(incoming)),
        QStringLiteral("替换"), QStringLiteral("取消"));
}

} // namespace velmora
