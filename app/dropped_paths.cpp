#include "dropped_paths.h"

#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include "word_processor.h"

namespace velmora {
namespace {

QStringList local_paths(const QMimeData& data) {
    QStringList paths;
    if (!data.hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data.urls()) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (!path.isEmpty()) {
            paths << path;
        }
    }
    return paths;
}

} // namespace

bool has_word_name(const QString& path) {
    const QString name = file_name_of(path);
    return name.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive);
}

bool carries_documents(const QMimeData& data) {
    for (const QString& path : local_paths(data)) {
        // The name first: it costs no trip to the disk, which may be a slow network share.
        if (has_word_name(path) || QFileInfo(path).isDir()) {
            return true;
        }
    }
    return false;
}

QStringList dropped_paths(const QMimeData& data) {
    QStringList paths;
    for (const QString& path : local_paths(data)) {
        const QFileInfo info(path);
        if (info.isDir() || (info.exists() && has_word_name(path))) {
            paths << path;
        }
    }
    return paths;
}

} // namespace velmora
