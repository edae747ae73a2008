// The document set: adding single files and whole folder trees, and the document accessors.

#include "word_processor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "docx_reader.h"
#include "image_record.h"
#include "read_file.h"

namespace velmora {
namespace {

bool has_word_suffix(const QString& path) {
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".docx")) || lower.endsWith(QLatin1String(".doc"));
}

// Joins like the platform's path join: no second separator when the folder already ends in one.
QString join_path(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator())) {
        return folder + name;
    }
    return folder + QDir::separator() + name;
}

// Word and other editors leave "~$name.docx" beside an open document; it is no document.
bool is_lock_file(const QString& name) {
    return name.startsWith(QLatin1String("~$"));
}

QByteArray read_file(const QString& path, QString* error) {
    io::FileBytes file = io::read_file(path);
    *error = file.error;
    return std::move(file.bytes);
}

std::string_view view_of(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The reader refuses a package whose parts exceed this together, and a file is never smaller
// than its parts: a larger file is refused before it is read into memory.
qint64 max_file_size() {
    return static_cast<qint64>(docx::Limits{}.max_total_size);
}

AddOutcome add_one(WordProcessor& processor, const QString& file_path, LegacySource& legacy);

bool starts_as_compound_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           docx::starts_as_compound_file(
               view_of(file.read(static_cast<qint64>(docx::kCompoundSignatureSize))));
}

// Reads each compound file among `paths` once and notes what the reader says of it, so that
// the old .doc files among them can be converted together and none is read again when added.
// Any other file is read only when it is added. What goes wrong in reading a file is reported
// when it is added.
void note_compound_files(const QStringList& paths, LegacySource& legacy) {
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > max_file_size() || !starts_as_compound_file(path)) {
            continue;
        }
        QString read_error;
        const QByteArray bytes = read_file(path, &read_error);
        if (!read_error.isEmpty()) {
            continue;
        }
        const docx::OpenResult opened = docx::open_docx(view_of(bytes));
        if (!opened) {
            legacy.note(path, opened.status, QString::fromStdString(opened.error));
        }
    }
}

bool already_added(const WordProcessor& processor, const QString& path) {
    for (const WordDocument& d : processor.documents) {
        if (d.file_path == path) {
            return true;
        }
    }
    return false;
}

void walk_folder(WordProcessor& processor, const QString& folder, AddOutcome& outcome, int depth) {
    // Symbolic links to folders are not followed, so a link loop cannot trap the walk.
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList subfolders;
    QStringList files;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink()) {
                subfolders << entry.fileName();
            }
            continue;
        }
        const QString name = entry.fileName();
        if (WordProcessor::is_document_name(name)) {
            files << join_path(folder, name);
        }
    }
    // The folder's old .doc files go to LibreOffice in one run; their converted packages go
    // when the folder is done.
    QStringList fresh;
    for (const QString& path : files) {
        if (!already_added(processor, path)) {
            fresh << path;
        }
    }
    LegacySource legacy(processor.legacy);
    note_compound_files(fresh, legacy);
    legacy.convert_noted();
    for (const QString& path : files) {
        outcome += add_one(processor, path, legacy);
    }
    if (depth >= 256) {
        return;
    }
    for (const QString& sub : subfolders) {
        walk_folder(processor, join_path(folder, sub), outcome, depth + 1);
    }
}

} // namespace

QString file_name_of(const QString& path) {
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

std::optional<WordDocument> open_word_document(const QString& file_path, const QString& file_name,
                                               QString* error, LegacySource& legacy) {
    WordDocument document{file_path, file_name, nullptr};
    const QFileInfo info(file_path);
    if (!info.exists()) {
        return document;
    }
    auto fail = [&](const QString& reason) -> std::optional<WordDocument> {
        *error = QStringLiteral("无法打开文档 %1: %2").arg(file_path, reason);
        return std::nullopt;
    };
    if (info.isDir()) {
        return fail(QStringLiteral("这是一个文件夹，不是文件"));
    }
    // A pipe would block the reading and a device might never end: only files are read.
    if (!info.isFile()) {
        return fail(QStringLiteral("不是普通文件（可能是管道或设备）"));
    }
    if (info.size() > max_file_size()) {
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
    const LegacyConverter::Converted* stand_in = legacy.find(file_path);
    if (!stand_in) {
        const QByteArray bytes = read_file(file_path, &read_error);
        if (!read_error.isEmpty()) {
            return fail(read_error);
        }
        docx::OpenResult opened = docx::open_docx(view_of(bytes));
        if (opened.status != docx::OpenStatus::LegacyWord) {
            return finish(std::move(opened));
        }
        legacy.note(file_path, opened.status, QString::fromStdString(opened.error));
        legacy.convert_noted();
        stand_in = legacy.find(file_path);
    }
    if (stand_in->docx_path.isEmpty()) {
        return fail(stand_in->error);
    }
    const QByteArray converted = read_file(stand_in->docx_path, &read_error);
    if (!read_error.isEmpty()) {
        return fail(QStringLiteral("LibreOffice 转换后的文件无法读取（%1）").arg(read_error));
    }
    return finish(docx::open_docx(view_of(converted)));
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

namespace {

AddOutcome add_one(WordProcessor& processor, const QString& file_path, LegacySource& legacy) {
    AddOutcome outcome;
    if (!QFileInfo::exists(file_path)) {
        outcome.errors << QStringLiteral("文件不存在: %1").arg(file_path);
        return outcome;
    }
    if (!has_word_suffix(file_path)) {
        outcome.errors << QStringLiteral("不是Word文档: %1").arg(file_path);
        return outcome;
    }
    if (already_added(processor, file_path)) {
        outcome.skipped = 1;
        return outcome;
    }
    QString error;
    std::optional<WordDocument> document =
        open_word_document(file_path, file_name_of(file_path), &error, legacy);
    if (!document) {
        outcome.errors << error;
        return outcome;
    }
    processor.documents.push_back(std::move(*document));
    outcome.count = 1;
    if (processor.on_document_added) {
        processor.on_document_added(processor.documents.back());
    }
    return outcome;
}

} // namespace

bool WordProcessor::is_document_name(const QString& file_name) {
    return has_word_suffix(file_name) && !is_lock_file(file_name);
}

AddOutcome WordProcessor::add_document(const QString& file_path) {
    LegacySource source(legacy);
    return add_one(*this, file_path, source);
}

AddOutcome WordProcessor::add_documents_from_folder(const QString& folder_path) {
    AddOutcome outcome;
    if (!QFileInfo(folder_path).isDir()) {
        outcome.errors << QStringLiteral("文件夹不存在: %1").arg(folder_path);
        return outcome;
    }
    walk_folder(*this, folder_path, outcome, 0);
    return outcome;
}

} // namespace velmora
