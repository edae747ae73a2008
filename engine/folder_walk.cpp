#include "folder_walk.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "load_errors.h"
#include "natural_order.h"
#include "file_labels.h"
#include "native_file.h"
#include "read_file.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#endif

namespace velmora {
namespace {

// Deeper than any real tree: a guard for the walk's own recursion.
constexpr int kMaxDepth = 256;

// What a folder lists: its documents and its subfolders, each in listing order.
struct Listing {
    std::vector<LoadEntry> files;
    std::vector<FilePath> folders;
    std::optional<Error> error; // set when the folder could not be listed (or not to its end)
};

// An entry whose kind the listing did not tell, or a link: its target decides.
void sort_by_facts(const FilePath& path, const QString& name, Listing& listing) {
    const FileFacts facts = file_facts(path);
    const bool document = is_document_name(name);
    switch (facts.kind) {
    case FileFacts::Kind::Folder:
        listing.folders.push_back(path);
        return;
    case FileFacts::Kind::Missing:
        if (document) {
            listing.files.push_back({path, missing_file(path)});
        }
        return;
    case FileFacts::Kind::Unreadable:
        // A link that cannot be followed may lead to a folder of documents as well as to one:
        // either way the walk met something it could not add.
        listing.files.push_back(
            {path, document ? cannot_open(path, facts.error) : cannot_reach(path, facts.error)});
        return;
    case FileFacts::Kind::File:
    case FileFacts::Kind::Other:
        if (document) {
            listing.files.push_back({path, std::nullopt});
        }
        return;
    }
}

#ifdef Q_OS_UNIX

Listing list_folder(const FilePath& folder) {
    Listing listing;
    DIR* dir = ::opendir(folder.native().constData());
    if (!dir) {
        listing.error = io::read_error(errno);
        return listing;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) {
                listing.error = io::read_error(errno);
            }
            break;
        }
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        const FilePath path = folder.child(name);
        const QString shown_name = QFile::decodeName(name);
        switch (entry->d_type) {
        case DT_DIR:
            listing.folders.push_back(path);
            break;
        case DT_LNK:
        case DT_UNKNOWN:
            sort_by_facts(path, shown_name, listing);
            break;
        default:
            // Pipes and devices named like documents are refused, unread, when opened.
            if (is_document_name(shown_name)) {
                listing.files.push_back({path, std::nullopt});
            }
            break;
        }
    }
    ::closedir(dir);
    return listing;
}

#else

Listing list_folder(const FilePath& folder) {
    Listing listing;
    QDir dir(folder.shown());
    if (!QFileInfo(folder.shown()).isReadable()) {
        listing.error = Error{ErrorKind::NoPermission, QStringLiteral("没有读取权限")};
        return listing;
    }
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        sort_by_facts(folder.child(entry.fileName().toUtf8()), entry.fileName(), listing);
    }
    return listing;
}

#endif

// What the system lists in whatever order its file system keeps, put in the order a file
// manager shows, so that a batch reads the same on every machine. Equal names (which one
// folder cannot hold twice, but bytes that are not UTF-8 may show alike) keep their bytes'
// order.
bool entry_less(const FilePath& a, const FilePath& b) {
    const int by_name = natural_compare(file_name_of(a.shown()), file_name_of(b.shown()));
    return by_name != 0 ? by_name < 0 : a.native() < b.native();
}

void sort_listing(Listing& listing) {
    std::sort(listing.files.begin(), listing.files.end(),
              [](const LoadEntry& a, const LoadEntry& b) { return entry_less(a.path, b.path); });
    std::sort(listing.folders.begin(), listing.folders.end(), entry_less);
}

void walk(const FilePath& folder, std::vector<LoadEntry>& entries, QSet<QByteArray>& walked,
          int depth) {
    const FileFacts facts = file_facts(folder);
    if (facts.kind == FileFacts::Kind::Folder) {
        if (walked.contains(facts.folder_key)) {
            return;
        }
        walked.insert(facts.folder_key);
    }
    Listing listing = list_folder(folder);
    sort_listing(listing);
    if (listing.error) {
        entries.push_back({folder, unreadable_folder(folder, *listing.error)});
    }
    for (LoadEntry& file : listing.files) {
        entries.push_back(std::move(file));
    }
    for (const FilePath& sub : listing.folders) {
        if (depth + 1 >= kMaxDepth) {
            entries.push_back(
                {sub,
                 unreadable_folder(
                     sub, Error{ErrorKind::TooLarge,
                                QStringLiteral("文件夹层级过深（超过 %1 层）").arg(kMaxDepth)})});
            continue;
        }
        walk(sub, entries, walked, depth + 1);
    }
}

} // namespace

bool has_word_suffix(const QString& path) {
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".docx")) || lower.endsWith(QLatin1String(".doc"));
}

bool is_document_name(const QString& file_name) {
    return has_word_suffix(file_name) && !file_name.startsWith(QLatin1String("~$"));
}

void walk_folder(const FilePath& folder, std::vector<LoadEntry>& entries,
                 QSet<QByteArray>& walked) {
    walk(folder, entries, walked, 0);
}

} // namespace velmora
