#pragma once
// Opening one file as a document: the reader's refusals as errors, and the one limit on the
// size of a file read as a document.

#include <string_view>

#include <QByteArray>

#include "word_document.h"
#include "result.h"

namespace velmora {

namespace docx {
struct OpenResult;
} // namespace docx

class LegacySource;

// The bytes as the reader takes them; valid while `bytes` lives unchanged.
std::string_view view_of(const QByteArray& bytes);

// The reader refuses a package whose parts exceed this together, and a file is never smaller
// than its parts: a larger file is refused before it is read into memory.
qint64 max_document_size();

// The reader's refusal, its kind told by its status.
Error reader_error(const docx::OpenResult& refused);

// Opens the file at `path` and parses it. A compound file that `legacy` has noted is taken from
// there (an old .doc as its converted package); an old .doc it has not is converted on its own.
// A file that starts as neither a zip nor a compound file is refused before it is read. Fails
// with why: the reason alone, e.g. NotFound "文件不存在", WrongKind "这是一个文件夹，不是文件".
// Safe to call on several threads at once.
Result<WordDocument> open_document(const FilePath& path, const LegacySource& legacy);

} // namespace velmora
