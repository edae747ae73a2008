#pragma once
// The document set and every extraction operation. One class, its families of operations
// spread over word_processor_*.cpp.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "extract_types.h"
#include "legacy_doc.h"

namespace velmora {

namespace docx {
struct Document;
struct Table;
struct Cell;
} // namespace docx

// One added Word document, parsed once when it was added.
struct WordDocument {
    QString file_path;                         // exactly as the caller passed it
    QString file_name;                         // the last component of file_path
    std::shared_ptr<const docx::Document> doc; // absent when no file existed at file_path

    int get_paragraph_count() const;
    int get_table_count() const;
    // The body table numbered from 1, or nullptr.
    const docx::Table* get_table(int index) const;
    // The main part's pictures in relationship order, bytes included; built anew on each call.
    QList<ImageRecord> get_all_images() const;
};

// Opens the file at file_path (when one exists there) and parses it. A compound file that
// `legacy` has noted is taken from there (an old .doc as its converted package); an old .doc it
// has not is noted and converted on its own. On failure gives nothing and sets *error to
// "无法打开文档 {file_path}: {reason}".
std::optional<WordDocument> open_word_document(const QString& file_path, const QString& file_name,
                                               QString* error, LegacySource& legacy);

// The last component of a path, after the last '/' or '\'.
QString file_name_of(const QString& path);

struct AddOutcome {
    int count = 0;
    QStringList errors;
    // Paths passed over because the set already holds a document at exactly that path.
    int skipped = 0;

    AddOutcome& operator+=(const AddOutcome& other) {
        count += other.count;
        errors += other.errors;
        skipped += other.skipped;
        return *this;
    }
};

class WordProcessor {
public:
    std::vector<WordDocument> documents;
    // How old .doc files are converted (time limit, progress).
    LegacyOptions legacy;
    // Called with each document right after it joined `documents`, in the set's order. A batch
    // evaluates it there and drops its parsed content: the entry stays, so that the same path
    // is still not added twice. The call must not add or remove documents.
    std::function<void(WordDocument& added)> on_document_added;

    AddOutcome add_document(const QString& file_path);
    AddOutcome add_documents_from_folder(const QString& folder_path);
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
};

} // namespace velmora
