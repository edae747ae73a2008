#pragma once
// The document set and every extraction operation. One class, its families of operations
// spread over word_processor_*.cpp.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "extract_types.h"
#include "file_path.h"
#include "legacy_doc.h"
#include "ordered_tasks.h"

namespace velmora {

namespace docx {
struct Document;
struct Table;
struct Cell;
} // namespace docx

// One added Word document, parsed once when it was added.
struct WordDocument {
    QString file_path;                         // as the caller passed it, or as the walk found it
    QString file_name;                         // the last component of file_path
    std::shared_ptr<const docx::Document> doc; // absent when no file existed at file_path
    QByteArray native_path = {};               // the bytes that name it (FilePath::native)

    int get_paragraph_count() const;
    int get_table_count() const;
    // The body table numbered from 1, or nullptr.
    const docx::Table* get_table(int index) const;
    // The main part's pictures in relationship order, bytes included; built anew on each call.
    QList<ImageRecord> get_all_images() const;
};

// Opens the file at `path` (when one exists there) and parses it. A compound file that
// `legacy` has noted is taken from there (an old .doc as its converted package); an old .doc it
// has not is converted on its own. A file that starts as neither a zip nor a compound file is
// refused before it is read. On failure gives nothing and sets *error to
// "无法打开文档 {path}: {reason}". Safe to call on several threads at once.
std::optional<WordDocument> open_word_document(const FilePath& path, QString* error,
                                               const LegacySource& legacy);

// The last component of a path, after the last '/' or '\'.
QString file_name_of(const QString& path);

struct AddOutcome {
    int count = 0;
    QStringList errors;
    bool cancelled = false; // stopped by LoadOptions::cancel; what was added before stays
    // Paths passed over because the set already holds a document at exactly that path.
    int skipped = 0;

    AddOutcome& operator+=(const AddOutcome& other) {
        count += other.count;
        errors += other.errors;
        skipped += other.skipped;
        cancelled = cancelled || other.cancelled;
        return *this;
    }
};

// How a call that adds documents runs. The documents are read and parsed on `jobs` threads;
// everything else (adding to the set, the callbacks) happens in the set's order on the thread
// that called, which waits meanwhile. The set, the errors and their order are the same for
// every number of threads.
struct LoadOptions {
    // 0 = one per processor; 1 = the calling thread alone, as adding always did.
    int jobs = 0;
    // Set from any thread to stop between documents (an old .doc conversion under way is ended);
    // documents already added stay, nothing more is added.
    const tasks::CancelToken* cancel = nullptr;
    // After each file found is done, added or refused: how many are done out of how many the call
    // found (its folders walked first, so that the second number holds from the first call).
    std::function<void(int done, int total)> on_progress;
    // Each error line as it is met, in the order of the outcome's errors.
    std::function<void(const QString& error)> on_error;
};

class WordProcessor {
public:
    // Documents are added by the add_* calls only; removing them directly is fine.
    std::vector<WordDocument> documents;
    // How old .doc files are converted (time limit, progress).
    LegacyOptions legacy;
    LoadOptions loading;
    // Called with each document right after it joined `documents`, in the set's order, on the
    // thread that called add_*. A batch evaluates it there and drops its parsed content: the
    // entry stays, so that the same path is still not added twice. The call must not add or
    // remove documents.
    std::function<void(WordDocument& added)> on_document_added;

    // One file; a path already in the set is skipped without a word.
    AddOutcome add_document(const QString& file_path);
    // Every Word document in the folder and its subfolders (folder_walk.h has the order).
    AddOutcome add_documents_from_folder(const QString& folder_path);
    // Each path in the order given: an existing folder as add_documents_from_folder, anything
    // else as add_document; all of them loaded as one batch.
    AddOutcome add_paths(const QList<FilePath>& paths);
    // Whether the folder walk adds a file of this name: a .docx or .doc that is not an
    // editor's lock file ("~$…").
    static bool is_document_name(const QString& file_name);

    // The single entry into extraction: routes the rule by its type.
    ExtractContent extract_by_rule(const WordDocument& doc, const ExtractRule& rule) const;

    // Keyword extraction, in the body unless `where` names other places.
    QString _extract_keyword_after(const WordDocument& doc, const QString& keyword,
                                   SearchIn where = SearchIn::BODY) const;
    QString _extract_keyword_between(const WordDocument& doc, const QString& start_kw,
                                     const QString& end_kw, SearchIn where = SearchIn::BODY) const;
    QString _extract_paragraph_containing(const WordDocument& doc, const QString& keyword,
                                          SearchIn where = SearchIn::BODY) const;

    // Table and placeholder extraction; numbers count from 1.
    // An absent column points nowhere, like a number out of range.
    QString _extract_cell(const WordDocument& doc, int table_index, int row,
                          std::optional<int> col) const;
    QStringList _extract_row(const WordDocument& doc, int table_index, int row) const;
    QList<QStringList> _extract_table(const WordDocument& doc, int table_index) const;
    // Tables may repeat in the list; the record holds at most kMaxMergedCells cells (separator
    // rows included), and one cut there ends its last cell with text::cut_marker().
    QList<QStringList> _extract_merged_tables(const WordDocument& doc,
                                              const QList<int>& table_indices) const;
    // Some 10,000 rows of a ten-column table: far beyond a form's tables, and a bound on what a
    // list that repeats one table a hundred thousand times costs each document.
    static constexpr int kMaxMergedCells = 100000;
    QString _extract_placeholder(const WordDocument& doc, const ExtractRule& rule) const;

    // Image extraction.
    std::optional<ImageRecord> _extract_image(const WordDocument& doc,
                                              const ExtractRule& rule) const;
    std::optional<ImageRecord> _extract_image_by_position(const WordDocument& doc, int table_index,
                                                          int row, int col) const;
    static bool _cell_has_image(const docx::Cell& cell);
    static std::optional<ImageRecord> _get_cell_image_data(const docx::Cell& cell,
                                                           const WordDocument& doc);

    // Form fields: the first content control whose tag or title is `name`, else the first legacy
    // form field of that name; its shown text trimmed, "☑" or "☐" for a checkbox.
    QString _extract_content_control(const WordDocument& doc, const QString& name,
                                     SearchIn where = SearchIn::BODY) const;

private:
    friend class DocumentLoader;
    // Whether a document of that path (its native bytes) is in the set. The index follows the
    // set: it is built again when documents were removed behind its back.
    bool has_document(const QByteArray& native_path);
    void add_loaded(WordDocument&& document);

    QSet<QByteArray> indexed_paths_;
    std::size_t indexed_count_ = 0;
};

} // namespace velmora
