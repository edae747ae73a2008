// A loaded document, and opening one file as a document.

#include "word_document.h"

#include "document_file.h"
#include "docx_reader.h"
#include "legacy_source.h"
#include "native_file.h"
#include "open_document.h"

namespace velmora {

WordDocument::WordDocument(FilePath path, std::shared_ptr<const docx::Document> content)
    : path_(std::move(path))
    , file_name_(file_name_of(path_.shown()))
    , content_(std::move(content)) {
    Q_ASSERT(content_);
}

std::string_view view_of(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

qint64 max_document_size() {
    return static_cast<qint64>(docx::Limits{}.max_total_size);
}

Error reader_error(const docx::OpenResult& refused) {
    ErrorKind kind = ErrorKind::Failed;
    switch (refused.status) {
    case docx::OpenStatus::Ok:
        break;
    case docx::OpenStatus::Empty:
    case docx::OpenStatus::Damaged:
    case docx::OpenStatus::BadXml:
        kind = ErrorKind::Damaged;
        break;
    case docx::OpenStatus::NotZip:
    case docx::OpenStatus::NotWord:
        kind = ErrorKind::WrongKind;
        break;
    case docx::OpenStatus::Encrypted:
        kind = ErrorKind::NoPermission;
        break;
    case docx::OpenStatus::LegacyWord:
        kind = ErrorKind::NeedsOffice;
        break;
    case docx::OpenStatus::TooLarge:
    case docx::OpenStatus::TooComplex:
        kind = ErrorKind::TooLarge;
        break;
    }
    return {kind, QString::fromStdString(refused.error)};
}

namespace {

Result<WordDocument> parsed(const FilePath& path, const QByteArray& bytes) {
    docx::OpenResult opened = docx::open_docx(view_of(bytes));
    if (!opened) {
        return reader_error(opened);
    }
    return WordDocument(path, std::move(opened.document));
}

// The package LibreOffice made of an old .doc.
Result<WordDocument> converted(const FilePath& path, const LegacyConverter::Converted& package) {
    if (!package) {
        return package.error();
    }
    InputFile file;
    Status opened = file.open(FilePath::from_text(package.value()));
    Result<QByteArray> bytes = opened ? file.read_all() : Result<QByteArray>(opened.error());
    if (!bytes) {
        return Error{
            bytes.error().kind,
            QStringLiteral("LibreOffice 转换后的文件无法读取（%1）").arg(bytes.error().text)};
    }
    return parsed(path, bytes.value());
}

Error too_large_file() {
    return Error{
        ErrorKind::TooLarge,
        QStringLiteral("文件过大（超过 %1 MiB），不予读取").arg(max_document_size() >> 20)};
}

// A file larger than this is refused on its first bytes when they show no package, rather
// than read whole first.
constexpr qint64 kReadWholeAtOnce = 1 << 20;

// The document in a file's bytes, its pictures left in the file.
Result<WordDocument> from_package(const FilePath& path, const QByteArray& bytes,
                                  const LegacySource& legacy) {
    // The pictures are read again from the file when they are needed.
    docx::OpenResult opened = docx::open_docx(view_of(bytes), {}, docx::PictureParts::Checked);
    if (opened.status != docx::OpenStatus::LegacyWord) {
        if (!opened) {
            return reader_error(opened);
        }
        return WordDocument(path, std::move(opened.document));
    }
    // An old .doc that the batch did not see coming is converted here, on its own. This may
    // run on any thread: the caller's progress callback, which may paint, stays out.
    LegacyOptions own_options = legacy.options();
    own_options.on_converting = nullptr;
    LegacySource own_legacy(own_options);
    own_legacy.note(path, reader_error(opened));
    own_legacy.convert_noted();
    return converted(path, *own_legacy.find(path));
}

// A regular file that opens, as most are: opened once and read by position.
Result<WordDocument> open_regular_file(const FilePath& path, DocumentFile& file,
                                       const LegacySource& legacy) {
    if (file.size() > max_document_size()) {
        return too_large_file();
    }
    if (const LegacyConverter::Converted* stand_in = legacy.find(path)) {
        return converted(path, *stand_in);
    }
    if (file.size() > kReadWholeAtOnce) {
        Result<QByteArray> head = file.head(static_cast<qint64>(docx::kPackageSignatureSize));
        if (!head) {
            return head.error();
        }
        if (!head->isEmpty() && !docx::starts_as_package(view_of(head.value()))) {
            return parsed(path, head.value());
        }
    }
    // A smaller file that is no package is refused by the reader on its first bytes all the same.
    Result<QByteArray> bytes = file.read_all(max_document_size());
    if (!bytes) {
        return bytes.error();
    }
    if (bytes->size() > max_document_size()) {
        return too_large_file(); // it grew since it was opened
    }
    return from_package(path, bytes.value(), legacy);
}

} // namespace

Result<WordDocument> open_document(const FilePath& path, const LegacySource& legacy) {
    if (DocumentFile file; file.open(path)) {
        return open_regular_file(path, file, legacy);
    }
    // Whatever else the path is (nothing, a folder, a pipe, a file this user may not read) is
    // told by its facts, and by a second attempt to open it.
    const FileFacts facts = file_facts(path);
    switch (facts.kind) {
    case FileFacts::Kind::Missing:
        return Error{ErrorKind::NotFound, QStringLiteral("文件不存在")};
    case FileFacts::Kind::Folder:
        return Error{ErrorKind::WrongKind, QStringLiteral("这是一个文件夹，不是文件")};
    case FileFacts::Kind::Other:
        return not_a_regular_file();
    case FileFacts::Kind::Unreadable:
        return facts.error;
    case FileFacts::Kind::File:
        break;
    }
    if (facts.size > max_document_size()) {
        return too_large_file();
    }
    if (const LegacyConverter::Converted* stand_in = legacy.find(path)) {
        return converted(path, *stand_in);
    }
    InputFile file;
    if (Status opened = file.open(path); !opened) {
        return opened.error();
    }
    // Neither a zip nor a compound file: refused on its first bytes, however large.
    Result<QByteArray> head = file.head(static_cast<qint64>(docx::kPackageSignatureSize));
    if (head && !head->isEmpty() && !docx::starts_as_package(view_of(head.value()))) {
        return parsed(path, head.value());
    }
    Result<QByteArray> bytes = head ? file.read_all() : std::move(head);
    if (!bytes) {
        return bytes.error();
    }
    return from_package(path, bytes.value(), legacy);
}

} // namespace velmora
