// The document set: adding single files and whole folder trees, and the document accessors.

#include "word_processor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

void walk_folder(WordProcessor& processor, const QString& folder, AddOutcome& outcome, int depth) {
    // Symbolic links to folders are not followed, so a link loop cannot trap the walk.
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList subfolders;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink()) {
                subfolders << entry.fileName();
            }
            continue;
        }
        const QString name = entry.fileName();
        if (!has_word_suffix(name) || is_lock_file(name)) {
            continue;
        }
        const AddOutcome one = processor.add_document(join_path(folder, name));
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
                                               QString* error) {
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
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(file.error() == QFileDevice::PermissionsError
                        ? QStringLiteral("没有读取权限")
                        : QStringLiteral("无法读取文件（%1）").arg(file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return fail(QStringLiteral("无法读取文件（%1）").arg(file.errorString()));
    }
    file.close();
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

AddOutcome WordProcessor::add_document(const QString& file_path) {
    AddOutcome outcome;
    if (!QFileInfo::exists(file_path)) {
        outcome.errors << QStringLiteral("文件不存在: %1").arg(file_path);
        return outcome;
    }
    if (!has_word_suffix(file_path)) {
        outcome.errors << QStringLiteral("不是Word文档: %1").arg(file_path);
        return outcome;
    }
    for (const WordDocument& d : documents) {
        if (d.file_path == file_path) {
            return outcome;
        }
    }
    QString error;
    std::optional<WordDocument> document =
        open_word_document(file_path, file_name_of(file_path), &error);
    if (!document) {
        outcome.errors << error;
        return outcome;
    }
    documents.push_back(std::move(*document));
    outcome.count = 1;
    return outcome;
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
