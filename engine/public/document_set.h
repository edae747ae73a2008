#pragma once
// Loading documents, and the ordered set of them that the window keeps. Paths are planned in
// the order given (folders walked, each path's problems known up front), old .doc files among
// them converted in one office run, then every file read and parsed on a pool of threads and
// handed on in that order, on the thread that called, which waits meanwhile. What is handed
// on, the errors and their order are the same for every number of threads.

#include <functional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "word_document.h"
#include "file_path.h"
#include "legacy_doc.h"
#include "ordered_tasks.h"
#include "result.h"

namespace velmora {

// A path that gave no document, and why.
struct LoadError {
    QString path;   // as given, or as the walk found it
    QString reason; // what stood in the way, e.g. "没有读取权限"
    // Its kind, and the whole line a person reads, which names the path, e.g.
    // "无法打开文档 {path}: {reason}", "文件不存在: {path}".
    Error error;
};

struct LoadOptions {
    // Threads that read and parse: 0 = one per processor; 1 = the calling thread alone.
    int jobs = 0;
    // Set from any thread to stop between documents; an old .doc conversion under way is ended.
    // What was handed on before stays; nothing more is.
    const tasks::CancelToken* cancel = nullptr;
    // How old .doc files are converted; its cancel, when unset, is the one above.
    LegacyOptions legacy;
    // After each file found is done, handed on or refused: how many are done out of how many the
    // call found (its folders walked first, so that the second number holds from the start).
    std::function<void(int done, int total)> on_progress;
    // Each error as it is met, in the order of the outcome's errors.
    std::function<void(const LoadError& error)> on_error;
    // Files a folder walk passes over, unread: the template in use, which lies beside the
    // reports more often than not and would otherwise come back as a report of placeholders.
    // A path given on its own is still loaded.
    QList<FilePath> passed_over;
};

struct AddOutcome {
    int added = 0;
    // Paths passed over because a document of exactly that path was there already.
    int skipped = 0;
    // Files a walk met that LoadOptions::passed_over names, as the walk found them.
    QStringList passed_over;
    QList<LoadError> errors;
    bool cancelled = false; // stopped by LoadOptions::cancel
};

// Whether a file name is one the folder walk takes: a .docx or .doc (in any case) that is not an
// editor's lock file ("~$…").
bool is_document_name(const QString& file_name);

// Loads `paths` (a folder: every document in it and its subfolders; folder_walk order) and hands
// each document to `take` on the calling thread, in order, as soon as it and those before it are
// loaded. A path for which `known` (may be empty) says true is skipped unread; a path that comes
// twice in one call is handed on once. A batch evaluates each document in `take` and lets it go,
// so that it holds results, not documents.
AddOutcome load_documents(const QList<FilePath>& paths, const LoadOptions& options,
                          const std::function<bool(const QByteArray& native_path)>& known,
                          const std::function<void(WordDocument&& document)>& take);

// Documents in the order they were added, each path once, and the errors of the paths that gave
// none. A copy is cheap: the copies share the documents' content.
class DocumentSet {
public:
    // Adds what load_documents gives for `paths`; a path already in the set is skipped.
    AddOutcome add(const QList<FilePath>& paths, const LoadOptions& options = {});

    const std::vector<WordDocument>& documents() const { return documents_; }
    std::size_t size() const { return documents_.size(); }
    bool empty() const { return documents_.empty(); }
    const WordDocument& at(std::size_t index) const { return documents_.at(index); }
    // The document added under exactly this path, or nullptr.
    const WordDocument* find(const QString& path) const;

    // The errors of the paths added that gave no document, oldest first, one per path: a path
    // that fails again replaces its error, and one that loads later drops it.
    const QList<LoadError>& errors() const { return errors_; }

    void remove(std::size_t index);
    // Drops errors()[index]: the user has seen that file and taken it off the list.
    void remove_error(int index);
    // No documents and no errors.
    void clear();

private:
    void forget_error(const QString& path);

    std::vector<WordDocument> documents_;
    QSet<QByteArray> native_paths_; // of documents_
    QList<LoadError> errors_;
};

} // namespace velmora
