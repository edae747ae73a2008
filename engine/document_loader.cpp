// Loading documents: the paths of one call planned in order (folders walked, each path's errors
// known up front), old .doc files converted in one office run, then every file read and parsed
// on the pool and handed on in that order as it comes.

#include <utility>

#include <QFileInfo>

#include "document_file.h"
#include "docx_reader.h"
#include "folder_walk.h"
#include "legacy_source.h"
#include "load_errors.h"
#include "native_file.h"
#include "open_document.h"

namespace velmora {
namespace {

// One file, checked before anything is read.
void plan_file(const FilePath& path, std::vector<LoadEntry>& entries) {
    if (file_facts(path).kind == FileFacts::Kind::Missing) {
        entries.push_back({path, missing_file(path)});
    } else if (!has_word_suffix(path.shown())) {
        entries.push_back({path, not_a_document(path)});
    } else {
        entries.push_back({path, std::nullopt});
    }
}

// Reads each compound file among the entries once and notes what the reader says of it, so that
// the old .doc files among them are converted in one office run and none is read again when
// opened. Every file's first bytes are read on the pool; other files are read only when opened,
// and what goes wrong in reading a file is reported then.
void note_compound_files(const std::vector<LoadEntry>& entries, LegacySource& legacy,
                         const tasks::RunOptions& run) {
    const auto inspect = [&](std::size_t i) -> std::optional<Error> {
        DocumentFile file;
        if (entries[i].error || !file.open(entries[i].path) || file.size() > max_document_size()) {
            return std::nullopt;
        }
        const Result<QByteArray> head =
            file.head(static_cast<qint64>(docx::kCompoundSignatureSize));
        if (!head || !docx::starts_as_compound_file(view_of(head.value()))) {
            return std::nullopt;
        }
        const Result<QByteArray> bytes = file.read_all(max_document_size());
        if (!bytes || bytes->size() > max_document_size()) {
            return std::nullopt;
        }
        const docx::OpenResult opened =
            docx::open_docx(view_of(bytes.value()), {}, docx::PictureParts::Checked);
        if (opened) {
            return std::nullopt;
        }
        return reader_error(opened);
    };
    const auto note = [&](std::size_t i, std::optional<Error>& refusal) {
        if (refusal) {
            legacy.note(entries[i].path, *refusal);
        }
    };
    tasks::run_in_order<std::optional<Error>>(entries.size(), inspect, note, run);
}

// Whether a file the walk found is one of `passed_over`: by name first, then by the file the
// path leads to, so that a template reached through another spelling of its folder is known.
bool is_passed_over(const FilePath& found, const QList<FilePath>& passed_over) {
    const QString name = file_name_of(found.shown());
    for (const FilePath& file : passed_over) {
        if (file_name_of(file.shown()) != name) {
            continue;
        }
        const QString target = QFileInfo(file.shown()).canonicalFilePath();
        if (found == file ||
            (!target.isEmpty() && QFileInfo(found.shown()).canonicalFilePath() == target)) {
            return true;
        }
    }
    return false;
}

} // namespace

AddOutcome load_documents(const QList<FilePath>& paths, const LoadOptions& options,
                          const std::function<bool(const QByteArray& native_path)>& known,
                          const std::function<void(WordDocument&& document)>& take) {
    AddOutcome outcome;
    std::vector<LoadEntry> planned;
    for (const FilePath& path : paths) {
        if (file_facts(path).kind == FileFacts::Kind::Folder) {
            QSet<QByteArray> walked;
            std::vector<LoadEntry> found;
            walk_folder(path, found, walked);
            for (LoadEntry& entry : found) {
                if (!options.passed_over.isEmpty() && !entry.error &&
                    is_passed_over(entry.path, options.passed_over)) {
                    outcome.passed_over << entry.path.shown();
                } else {
                    planned.push_back(std::move(entry));
                }
            }
        } else {
            plan_file(path, planned);
        }
    }
    // A path the caller has already is skipped unread. One that comes twice in this call is
    // opened twice and handed on once, as loading its paths one call each would.
    std::vector<LoadEntry> entries;
    entries.reserve(planned.size());
    for (LoadEntry& entry : planned) {
        if (entry.error || !known || !known(entry.path.native())) {
            entries.push_back(std::move(entry));
        } else {
            ++outcome.skipped;
        }
    }
    planned.clear();

    const tasks::RunOptions run{options.jobs, options.cancel};
    LegacyOptions legacy_options = options.legacy;
    if (!legacy_options.cancel) {
        legacy_options.cancel = options.cancel;
    }
    LegacySource legacy(legacy_options);
    note_compound_files(entries, legacy, run);
    legacy.convert_noted();

    QSet<QByteArray> handed_on;
    const int total = static_cast<int>(entries.size());
    const auto open = [&](std::size_t i) -> Result<WordDocument> {
        if (entries[i].error) {
            return entries[i].error->error; // not opened: the entry's own error stands
        }
        return open_document(entries[i].path, legacy);
    };
    const auto hand_on = [&](std::size_t i, Result<WordDocument>& opened) {
        const LoadEntry& entry = entries[i];
        if (entry.error || !opened) {
            const LoadError error =
                entry.error ? *entry.error : cannot_open(entry.path, opened.error());
            if (options.on_error) {
                options.on_error(error);
            }
            outcome.errors << error;
        } else if (!handed_on.contains(entry.path.native()) &&
                   !(known && known(entry.path.native()))) {
            handed_on.insert(entry.path.native());
            ++outcome.added;
            take(opened.take());
        } else {
            ++outcome.skipped;
        }
        if (options.on_progress) {
            options.on_progress(static_cast<int>(i) + 1, total);
        }
    };
    // A cancel is seen between documents. It waits for the documents being parsed meanwhile,
    // one a thread, which the reader's limits bound (the size of the file and of its parts).
    const std::size_t done =
        tasks::run_in_order<Result<WordDocument>>(entries.size(), open, hand_on, run);
    outcome.cancelled = done < entries.size();
    return outcome;
}

} // namespace velmora
