// Adding documents: the paths of one call planned in the set's order (folders walked, each
// path's errors known up front), old .doc files converted in one office run, then every file
// read and parsed on the pool and added to the set in that order as it comes.

#include <utility>

#include "docx_reader.h"
#include "folder_walk.h"
#include "native_file.h"
#include "word_processor.h"

namespace velmora {
namespace {

std::string_view view_of(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// What opening one entry gave, on its way from the pool to the set.
struct Opened {
    std::optional<WordDocument> document;
    QString error;
};

} // namespace

class DocumentLoader {
public:
    explicit DocumentLoader(WordProcessor& processor)
        : processor_(processor) {}

    // One file, checked as add_document checks it.
    void plan_file(const FilePath& path) {
        if (file_facts(path).kind == FileFacts::Kind::Missing) {
            entries_.push_back({path, QStringLiteral("文件不存在: %1").arg(path.shown())});
        } else if (!has_word_suffix(path.shown())) {
            entries_.push_back({path, QStringLiteral("不是Word文档: %1").arg(path.shown())});
        } else {
            entries_.push_back({path, QString()});
        }
    }

    void plan_folder(const FilePath& path) {
        const FileFacts facts = file_facts(path);
        if (facts.kind == FileFacts::Kind::Unreadable) {
            entries_.push_back({path, unreadable_folder_error(path, facts.error)});
        } else if (facts.kind != FileFacts::Kind::Folder) {
            entries_.push_back({path, QStringLiteral("文件夹不存在: %1").arg(path.shown())});
        } else {
            QSet<QByteArray> walked;
            walk_folder(path, entries_, walked);
        }
    }

    void plan_any(const FilePath& path) {
        if (file_facts(path).kind == FileFacts::Kind::Folder) {
            plan_folder(path);
        } else {
            plan_file(path);
        }
    }

    AddOutcome run() {
        // A path already in the set is skipped unread. One that comes twice in this call is
        // opened twice and added once, as adding its paths one by one would.
        AddOutcome outcome;
        std::vector<LoadEntry> entries;
        entries.reserve(entries_.size());
        for (LoadEntry& entry : entries_) {
            if (!entry.error.isEmpty() || !processor_.has_document(entry.path.native())) {
                entries.push_back(std::move(entry));
            } else {
                ++outcome.skipped;
            }
        }
        entries_.clear();

        LegacyOptions legacy_options = processor_.legacy;
        if (!legacy_options.cancel) {
            legacy_options.cancel = processor_.loading.cancel;
        }
        LegacySource legacy(legacy_options);
        note_compound_files(entries, legacy);
        legacy.convert_noted();

        const LoadOptions& options = processor_.loading;
        const int total = static_cast<int>(entries.size());
        const auto open = [&](std::size_t i) {
            Opened opened;
            if (entries[i].error.isEmpty()) {
                opened.document = open_word_document(entries[i].path, &opened.error, legacy);
            }
            return opened;
        };
        const auto add = [&](std::size_t i, Opened& opened) {
            const QString& error = entries[i].error.isEmpty() ? opened.error : entries[i].error;
            if (!error.isEmpty()) {
                outcome.errors << error;
                if (options.on_error) {
                    options.on_error(error);
                }
            } else if (!processor_.has_document(opened.document->native_path)) {
                processor_.add_loaded(std::move(*opened.document));
                ++outcome.count;
                if (processor_.on_document_added) {
                    processor_.on_document_added(processor_.documents.back());
                }
            } else {
                ++outcome.skipped;
            }
            opened.document.reset();
            if (options.on_progress) {
                options.on_progress(static_cast<int>(i) + 1, total);
            }
        };
        const std::size_t done = tasks::run_in_order<Opened>(
            entries.size(), open, add, tasks::RunOptions{options.jobs, options.cancel});
        outcome.cancelled = done < entries.size();
        return outcome;
    }

private:
    // Reads each compound file among the entries once and notes what the reader says of it, so
    // that the old .doc files among them are converted in one office run and none is read again
    // when opened. Every file's first bytes are read on the pool; other files are read only when
    // opened, and what goes wrong in reading a file is reported then.
    void note_compound_files(const std::vector<LoadEntry>& entries, LegacySource& legacy) const {
        struct Refusal {
            docx::OpenStatus status = docx::OpenStatus::Ok;
            QString reason;
        };
        const auto inspect = [&](std::size_t i) {
            Refusal refusal;
            const qint64 max_size = static_cast<qint64>(docx::Limits{}.max_total_size);
            InputFile file;
            QString error;
            if (!entries[i].error.isEmpty() || !file.open(entries[i].path, &error) ||
                file.size() > max_size ||
                !docx::starts_as_compound_file(view_of(
                    file.head(static_cast<qint64>(docx::kCompoundSignatureSize), &error)))) {
                return refusal;
            }
            const QByteArray bytes = file.read_all(&error);
            if (error.isEmpty()) {
                const docx::OpenResult opened = docx::open_docx(view_of(bytes));
                refusal = {opened.status, QString::fromStdString(opened.error)};
            }
            return refusal;
        };
        const auto note = [&](std::size_t i, Refusal& refusal) {
            if (refusal.status != docx::OpenStatus::Ok) {
                legacy.note(entries[i].path, refusal.status, refusal.reason);
            }
        };
        tasks::run_in_order<Refusal>(
            entries.size(), inspect, note,
            tasks::RunOptions{processor_.loading.jobs, processor_.loading.cancel});
    }

    WordProcessor& processor_;
    std::vector<LoadEntry> entries_;
};

AddOutcome WordProcessor::add_document(const QString& file_path) {
    DocumentLoader loader(*this);
    loader.plan_file(FilePath::from_text(file_path));
    return loader.run();
}

AddOutcome WordProcessor::add_documents_from_folder(const QString& folder_path) {
    DocumentLoader loader(*this);
    loader.plan_folder(FilePath::from_text(folder_path));
    return loader.run();
}

AddOutcome WordProcessor::add_paths(const QList<FilePath>& paths) {
    DocumentLoader loader(*this);
    for (const FilePath& path : paths) {
        loader.plan_any(path);
    }
    return loader.run();
}

} // namespace velmora
