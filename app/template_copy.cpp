#include "template_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

Result<QString> copy_as_template(const QString& document) {
    const QFileInfo source(document);
    const QDir folder = source.dir();
    const QString suffix =
        source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
    // Enough tries for any folder a person keeps; past that something else is wrong.
    constexpr int kMaxTries = 1000;
    QString reason;
    for (int n = 1; n <= kMaxTries; ++n) {
        // Joined, not formatted: a "%1" in the document's name stays as it is.
        const QString name = source.completeBaseName() + QStringLiteral("_模板") +
                             (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + suffix;
        const QString target = folder.filePath(name);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            continue;
        }
        QFile file(document);
        // QFile::copy never replaces: a file made meanwhile under this name stays as it is.
        if (file.copy(target)) {
            // The user is to edit and save it, also when the original was read-only.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner |
                                              QFileDevice::WriteUser);
            return QDir::toNativeSeparators(target);
        }
        if (!QFileInfo::exists(target)) {
            reason = file.errorString();
            break;
        }
    }
    if (reason.isEmpty()) {
        reason = QStringLiteral("没有可用的文件名");
    }
    return Error{ErrorKind::Failed,
                 QStringLiteral("无法在 %1 中复制 %2：%3")
                     .arg(QDir::toNativeSeparators(folder.path()), source.fileName(), reason)};
}

} // namespace velmora
