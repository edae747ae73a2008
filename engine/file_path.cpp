#include "file_path.h"

#include <QDir>
#include <QFile>

namespace velmora {
namespace {

// Windows names files by UTF-16 text, which UTF-8 carries whole; Unix by bytes, which Qt
// decodes as UTF-8 (each malformed byte as U+FFFD) and encodes back.
QByteArray encode(const QString& text) {
#ifdef Q_OS_WIN
    return text.toUtf8();
#else
    return QFile::encodeName(text);
#endif
}

QString decode(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    return QString::fromUtf8(bytes);
#else
    return QFile::decodeName(bytes);
#endif
}

} // namespace

FilePath FilePath::from_text(const QString& text) {
    FilePath path;
    path.shown_ = text;
    path.native_ = encode(text);
    return path;
}

FilePath FilePath::from_native(const QByteArray& bytes) {
    FilePath path;
    path.shown_ = decode(bytes);
    path.native_ = bytes;
    return path;
}

FilePath FilePath::child(const QByteArray& name) const {
    FilePath path;
    // Joined as the platform joins: no second separator after a folder that ends in one.
    const bool ends_in_separator =
        shown_.endsWith(QLatin1Char('/')) || shown_.endsWith(QDir::separator());
    path.shown_ =
        shown_ + (ends_in_separator ? QString() : QString(QDir::separator())) + decode(name);
    path.native_ = native_ + (native_.endsWith('/') ? QByteArray() : QByteArray("/")) + name;
    return path;
}

} // namespace velmora
