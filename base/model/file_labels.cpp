#include "file_labels.h"

#include <algorithm>

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace velmora {
namespace {

bool is_separator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// The last `depth` folders that hold the file, as the path writes them; the whole folder when
// it has fewer.
QString folder_tail(const QString& path, int depth) {
    int end = path.size() - file_name_of(path).size();
    while (end > 0 && is_separator(path[end - 1])) {
        --end;
    }
    int start = end;
    for (int found = 0; start > 0; --start) {
        if (is_separator(path[start - 1]) && ++found == depth) {
            break;
        }
    }
    // A file at the top of a drive names the drive's root ("/", "C:\\").
    return start < end ? path.mid(start, end - start)
                       : path.left(path.size() - file_name_of(path).size());
}

int folder_depth(const QString& path) {
    const QString folder = path.left(path.size() - file_name_of(path).size());
    int depth = 0;
    for (const QString& part : folder.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        depth += !part.isEmpty();
    }
    return std::max(depth, 1);
}

} // namespace

QString file_name_of(const QString& path) {
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QStringList file_list_labels(const QStringList& paths) {
    QHash<QString, QList<int>> by_name;
    QStringList labels;
    for (int i = 0; i < paths.size(); ++i) {
        labels << file_name_of(paths[i]);
        by_name[labels.last()] << i;
    }
    for (const QList<int>& same : by_name) {
        if (same.size() < 2) {
            continue;
        }
        int deepest = 1;
        for (int i : same) {
            deepest = std::max(deepest, folder_depth(paths[i]));
        }
        // The shortest tail that differs for each of them; the same folder written two ways
        // (two paths of one file) never differs, and shows whole.
        for (int depth = 1; depth <= deepest; ++depth) {
            QSet<QString> tails;
            for (int i : same) {
                tails.insert(folder_tail(paths[i], depth));
            }
            if (tails.size() == same.size() || depth == deepest) {
                for (int i : same) {
                    labels[i] += QStringLiteral("（%1）").arg(folder_tail(paths[i], depth));
                }
                break;
            }
        }
    }
    return labels;
}

} // namespace velmora
