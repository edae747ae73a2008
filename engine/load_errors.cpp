#include "load_errors.h"

namespace velmora {
namespace {

LoadError line(const FilePath& path, ErrorKind kind, const QString& reason, const QString& text) {
    return LoadError{path.shown(), reason, Error{kind, text}};
}

} // namespace

LoadError missing_file(const FilePath& path) {
    return line(path, ErrorKind::NotFound, QStringLiteral("文件不存在"),
                QStringLiteral("文件不存在: %1").arg(path.shown()));
}

LoadError not_a_document(const FilePath& path) {
    return line(path, ErrorKind::WrongKind, QStringLiteral("不是Word文档"),
                QStringLiteral("不是Word文档: %1").arg(path.shown()));
}

LoadError unreadable_folder(const FilePath& folder, const Error& reason) {
    return line(folder, reason.kind, reason.text,
                QStringLiteral("无法读取文件夹 %1: %2").arg(folder.shown(), reason.text));
}

LoadError cannot_open(const FilePath& path, const Error& reason) {
    if (reason.kind == ErrorKind::NotFound) {
        return missing_file(path);
    }
    return line(path, reason.kind, reason.text,
                QStringLiteral("无法打开文档 %1: %2").arg(path.shown(), reason.text));
}

LoadError cannot_reach(const FilePath& path, const Error& reason) {
    return line(path, reason.kind, reason.text,
                QStringLiteral("无法访问 %1: %2").arg(path.shown(), reason.text));
}

} // namespace velmora
