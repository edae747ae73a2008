#pragma once
// One loaded Word document: its path and its parsed content, which never changes once loaded.
// A copy is cheap: copies share the content, and whoever holds the last one frees it.

#include <memory>

#include <QByteArray>
#include <QString>

#include "file_labels.h" // file_name_of
#include "file_path.h"

namespace velmora {

namespace docx {
struct Document;
} // namespace docx

class WordDocument {
public:
    // `content` is the parsed document; never null.
    WordDocument(FilePath path, std::shared_ptr<const docx::Document> content);

    // The path as the caller gave it, or as the folder walk found it.
    const QString& path() const { return path_.shown(); }
    // Its last component.
    const QString& file_name() const { return file_name_; }
    // The bytes that name the file to the system (FilePath::native).
    const QByteArray& native_path() const { return path_.native(); }
    const FilePath& file_path() const { return path_; }
    // What the reader made of the file (docx_reader.h; a caller that looks in links velmora::docx).
    const docx::Document& content() const { return *content_; }

private:
    FilePath path_;
    QString file_name_;
    std::shared_ptr<const docx::Document> content_;
};

} // namespace velmora
