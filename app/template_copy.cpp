/*
 * Picks a free file name for a template copy and makes the copy. The two functions share no state:
 * the caller takes the proposal, may let the user change it, and passes the final target to
 * copy_as_template, which therefore checks everything again before it touches the disk.
 */
#include "template_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {
namespace {

// Whether any of `paths` lies in `folder` or below it.
bool holds_any(const QString& folder, const QStringList& paths) {
    // The closing slash keeps a sibling out: "/a/b/" does not match "/a/bc/x.docx".
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    for (const QString& path : paths) {
        if (QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root)) {
            return true;
        }
    }
    return false;
}

} // namespace

QString proposed_template_path(const QString& document, const QStringList& folders,
                               const QStringList& read_paths) {
    QString chosen;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            continue;
        }
        // Set before the check, so when every folder holds read files the last existing one
        // remains.
        chosen = folder;
        if (!holds_any(folder, read_paths)) {
            break;
        }
    }
    const QFileInfo source(document);
    // With no usable folder, the document's own folder is proposed.
    const QDir dir(chosen.isEmpty() ? source.absolutePath() : chosen);
    const QString suffix =
        source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
    // Enough tries for any folder a person keeps; past that the dialog asks about the last.
    constexpr int kMaxTries = 1000;
    QString target;
    for (int n = 1; n <= kMaxTries; ++n) {
        // Joined, not formatted: a "%1" in the document's name stays as it is.
        target = dir.filePath(source.completeBaseName() + QStringLiteral("_模板") +
                              (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + suffix);
        // exists() follows links and is false for a dangling one, so isSymLink is asked as well to
        // count that name as taken.
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
            break;
        }
    }
    return QDir::toNativeSeparators(target);
}

Result<QString> copy_as_template(const QString& document, const QString& target) {
    const QFileInfo source(document);
    const QFileInfo to(target);
    const QString folder = QDir::toNativeSeparators(to.absolutePath());
    const auto failed = [&](ErrorKind kind, const QString& reason) {
        return Error{
            kind, QStringLiteral("无法在 %1 中复制 %2：%3").arg(folder, source.fileName(), reason)};
    };
    if (!source.exists()) {
        return failed(ErrorKind::NotFound, QStringLiteral("文件不存在"));
    }
    // Canonical paths resolve links and "..", so the original is recognised under another
    // spelling. This must come before the removal below, which would otherwise delete the
    // original.
    if (to.exists() && to.canonicalFilePath() == source.canonicalFilePath()) {
        return failed(ErrorKind::Invalid, QStringLiteral("副本不能替换原文档"));
    }
    if (!QFileInfo(to.absolutePath()).isDir()) {
        return failed(ErrorKind::NotFound, QStringLiteral("文件夹不存在"));
    }
    if (!QFileInfo(to.absolutePath()).isWritable()) {
        return failed(ErrorKind::NoPermission, QStringLiteral("没有写入权限"));
    }
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (to.exists() && !QFile::remove(target)) {
        return failed(ErrorKind::InUse, QStringLiteral("无法替换已有的文件"));
    }
    QFile file(document);
    if (!file.copy(target)) {
        return failed(ErrorKind::Failed, file.errorString());
    }
    // The user is to edit and save it, also when the original was read-only.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner |
                                      QFileDevice::WriteUser);
    return QDir::toNativeSeparators(target);
}

} // namespace velmora
