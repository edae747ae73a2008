/*
 * Picks Word files and folders out of a drag. local_paths first drops whatever is not a local file
 * URL, and the public functions then judge names and ask the disk. carries_documents may accept a
 * .docx that is gone, which dropped_paths later leaves out.
 */
#include "dropped_paths.h"

#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include "word_document.h"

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

// Judges the name alone, so a folder called a.docx passes too.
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

QString dropped_word_file(const QMimeData& data) {
    const QStringList paths = local_paths(data);
    // The count is of local paths, so web addresses in the drag do not matter. isFile turns away a
    // folder named like a document.
    return paths.size() == 1 && has_word_name(paths[0]) && QFileInfo(paths[0]).isFile() ? paths[0]
                                                                                        : QString();
}

QString dropped_folder(const QMimeData& data) {
    const QStringList paths = local_paths(data);
    // The size test comes first, so paths[0] is never read from an empty list.
    return paths.size() == 1 && QFileInfo(paths[0]).isDir() ? paths[0] : QString();
}

} // namespace velmora
