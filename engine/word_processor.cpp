// Opening one document, the set's index of paths, and the document accessors.

#include "word_processor.h"

#include "docx_reader.h"
#include "folder_walk.h"
#include "image_record.h"
#include "native_file.h"

namespace velmora {
namespace {

std::string_view view_of(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The reader refuses a package whose parts exceed this together, and a file is never smaller
// than its parts: a larger file is refused before it is read into memory.
qint64 max_file_size() {
    return static_cast<qint64>(docx::Limits{}.max_total_size);
}

} // namespace

QString file_name_of(const QString& path) {
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

std::optional<WordDocument> open_word_document(const FilePath& path, QString* error,
                                               const LegacySource& legacy) {
    WordDocument document{path.shown(), file_name_of(path.shown()), nullptr, path.native()};
    const FileFacts facts = file_facts(path);
    if (facts.kind == FileFacts::Kind::Missing) {
        return document;
    }
    auto fail = [&](const QString& reason) -> std::optional<WordDocument> {
        *error = QStringLiteral("无法打开文档 %1: %2").arg(path.shown(), reason);
        return std::nullopt;
    };
    switch (facts.kind) {
    case FileFacts::Kind::Folder:
        return fail(QStringLiteral("这是一个文件夹，不是文件"));
    // A pipe would block the reading and a device might never end: only files are read.
    case FileFacts::Kind::Other:
        return fail(QStringLiteral("不是普通文件（可能是管道或设备）"));
    case FileFacts::Kind::Unreadable:
        return fail(facts.error);
    case FileFacts::Kind::Missing:
    case FileFacts::Kind::File:
        break;
    }
    if (facts.size > max_file_size()) {
        return fail(QStringLiteral("文件过大（超过 %1 MiB），不予读取").arg(max_file_size() >> 20));
    }
    const auto finish = [&](docx::OpenResult opened) -> std::optional<WordDocument> {
        if (!opened) {
            return fail(QString::fromStdString(opened.error));
        }
        document.doc = std::move(opened.document);
        return std::move(document);
    };
    QString read_error;
    std::optional<LegacySource> own_legacy;
    const LegacyConverter::Converted* stand_in = legacy.find(path);
    if (!stand_in) {
        InputFile file;
        if (!file.open(path, &read_error)) {
            return fail(read_error);
        }
        // Neither a zip nor a compound file: refused on its first bytes, however large.
        const QByteArray head =
            file.head(static_cast<qint64>(docx::kPackageSignatureSize), &read_error);
        if (read_error.isEmpty() && !head.isEmpty() && !docx::starts_as_package(view_of(head))) {
            return finish(docx::open_docx(view_of(head)));
        }
        const QByteArray bytes = read_error.isEmpty() ? file.read_all(&read_error) : QByteArray();
        if (!read_error.isEmpty()) {
            return fail(read_error);
        }
        docx::OpenResult opened = docx::open_docx(view_of(bytes));
        if (opened.status != docx::OpenStatus::LegacyWord) {
            return finish(std::move(opened));
        }
        // An old .doc that the batch did not see coming is converted here, on its own. This may
        // run on any thread: the caller's progress callback, which may paint, stays out.
        LegacyOptions own_options = legacy.options();
        own_options.on_converting = nullptr;
        own_legacy.emplace(own_options);
        own_legacy->note(path, opened.status, QString::fromStdString(opened.error));
        own_legacy->convert_noted();
        stand_in = own_legacy->find(path);
    }
    if (stand_in->docx_path.isEmpty()) {
        return fail(stand_in->error);
    }
    InputFile converted;
    QByteArray bytes;
    if (converted.open(FilePath::from_text(stand_in->docx_path), &read_error)) {
        bytes = converted.read_all(&read_error);
    }
    if (!read_error.isEmpty()) {
        return fail(QStringLiteral("LibreOffice 转换后的文件无法读取（%1）").arg(read_error));
    }
    return finish(docx::open_docx(view_of(bytes)));
}

int WordDocument::get_paragraph_count() const {
    return doc ? static_cast<int>(doc->paragraphs.size()) : 0;
}

int WordDocument::get_table_count() const {
    return doc ? static_cast<int>(doc->tables.size()) : 0;
}

const docx::Table* WordDocument::get_table(int index) const {
    if (index < 1 || index > get_table_count()) {
        return nullptr;
    }
    return &doc->tables[static_cast<std::size_t>(index - 1)];
}

QList<ImageRecord> WordDocument::get_all_images() const {
    QList<ImageRecord> images;
    if (!doc) {
        return images;
    }
    for (const docx::Relationship* rel : picture_relationships(*doc)) {
        images.append(image_record(*rel, *doc->target_part(*rel)));
    }
    return images;
}

bool WordProcessor::has_document(const QByteArray& native_path) {
    if (indexed_count_ != documents.size()) {
        indexed_paths_.clear();
        for (const WordDocument& d : documents) {
            indexed_paths_.insert(d.native_path);
        }
        indexed_count_ = documents.size();
    }
    return indexed_paths_.contains(native_path);
}

void WordProcessor::add_loaded(WordDocument&& document) {
    has_document(document.native_path); // brings the index up to date first
    indexed_paths_.insert(document.native_path);
    documents.push_back(std::move(document));
    ++indexed_count_;
}

bool WordProcessor::is_document_name(const QString& file_name) {
    return has_word_suffix(file_name) && !is_lock_file(file_name);
}

} // namespace velmora
