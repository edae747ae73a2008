#pragma once
// The line that stands in a path's place when it gives no document, each built here alone so
// that the set, the walk and the batch command speak the same words.

#include "document_set.h"
#include "file_path.h"
#include "result.h"

namespace velmora {

// "文件不存在: {path}"
LoadError missing_file(const FilePath& path);
// "不是Word文档: {path}"
LoadError not_a_document(const FilePath& path);
// "无法读取文件夹 {path}: {reason}"
LoadError unreadable_folder(const FilePath& folder, const Error& reason);
// "无法打开文档 {path}: {reason}"; a file gone since it was found is "文件不存在: {path}".
LoadError cannot_open(const FilePath& path, const Error& reason);
// "无法访问 {path}: {reason}": a link the walk could not follow, to a document or a folder.
LoadError cannot_reach(const FilePath& path, const Error& reason);

} // namespace velmora
