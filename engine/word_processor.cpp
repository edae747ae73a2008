// The document set: adding single files and whole folder trees, and the document accessors.

#include "word_processor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "compound_file.h"
#include "docx_reader.h"
#include "image_record.h"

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.error() == QFileDevice::PermissionsError
                     ? QStringLiteral("没有读取权限")
                     : QStringLiteral("无法读取文件（%1）").arg(file.errorString());
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("无法读取文件（%1）").arg(file.errorString());
        return {};
    }
    return bytes;
}

bool is_legacy_word(const QByteArray& bytes) {
    return docx::inspect_compound(
               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ==
           docx::CompoundKind::WordBinary;
}

AddOutcome add_one(WordProcessor& processor, const QString& file_path,
                   const LegacyConverter::Converted* converted);

bool starts_as_compound_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           file.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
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
        if (has_word_suffix(name) && !is_lock_file(name)) {
            files << join_path(folder, name);
        }
    }
    // The folder's old .doc files go to LibreOffice in one run: starting it once per file
    // would cost seconds each.
    QStringList legacy_files;
    for (const QString& path : files) {
        if (!already_added(processor, path) && starts_as_compound_file(path)) {
            QString ignored;
            if (is_legacy_word(read_file(path, &ignored))) {
                legacy_files << path;
            }
        }
    }
    LegacyConverter converter(processor.legacy);
    const QList<LegacyConverter::Converted> converted = converter.convert(legacy_files);
    for (const QString& path : files) {
        const int k = legacy_files.indexOf(path);
        const AddOutcome one = add_one(processor, path, k >= 0 ? &converted[k] : nullptr);
        outcome.count += one.count;
        outcome.errors += one.errors;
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
                                               QString* error, const LegacyOptions* legacy,
                                               const LegacyConverter::Converted* converted) {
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
    QString read_error;
    QByteArray bytes = read_file(file_path, &read_error);
    if (!read_error.isEmpty()) {
        return fail(read_error);
    }
    if ((converted || legacy) && is_legacy_word(bytes)) {
        LegacyConverter::Converted single;
        if (!converted) {
            LegacyConverter converter(*legacy);
            single = converter.convert({file_path}).value(0);
            converted = &single;
            if (!single.docx_path.isEmpty()) {
                bytes = read_file(single.docx_path, &read_error);
            }
        } else if (!converted->docx_path.isEmpty()) {
            bytes = read_file(converted->docx_path, &read_error);
        }
        if (converted->docx_path.isEmpty()) {
            return fail(converted->error);
        }
        if (!read_error.isEmpty()) {
            return fail(QStringLiteral("LibreOffice 转换后的文件无法读取（%1）").arg(read_error));
        }
    }
    docx::OpenResult opened = docx::open_docx(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!opened) {
        return fail(QString::fromStdString(opened.error));
    }
    document.doc = std::move(opened.document);
    return document;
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
    for (const docx::Relationship& rel : doc->relationships) {
        if (!is_image_relationship(rel)) {
            continue;
        }
        const docx::Part* part = doc->target_part(rel);
        if (!part) {
            continue; // an external or missing target has no bytes to show
        }
        images.append(image_record(rel, *part));
    }
    return images;
}

namespace {

AddOutcome add_one(WordProcessor& processor, const QString& file_path,
                   const LegacyConverter::Converted* converted) {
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
        return outcome;
    }
    QString error;
    std::optional<WordDocument> document = open_word_document(file_path, file_name_of(file_path),
                                                              &error, &processor.legacy, converted);
    if (!document) {
        outcome.errors << error;
        return outcome;
    }
    processor.documents.push_back(std::move(*document));
    outcome.count = 1;
    return outcome;
}

} // namespace

AddOutcome WordProcessor::add_document(const QString& file_path) {
    return add_one(*this, file_path, nullptr);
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
