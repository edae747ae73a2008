#pragma once
// The package file as libzip reads and rewrites it. libzip rewrites an archive into a
// temporary file of its own ("<archive>.XXXXXX") whose name nobody else learns, so that a
// stopped run would leave it behind; here the rewrite goes to a temporary of our own
// (temporaries.h), beside the archive, which replaces it once complete and goes otherwise.

#include <exception>

#include <zip.h>

#include <QString>

namespace velmora::tasks {
class CancelToken;
} // namespace velmora::tasks

namespace velmora::xlsx {

// A source for zip_open_from_source; nullptr with *error set when the file cannot be opened.
// Once `cancel` (may be null) asks to stop, every further write fails: libzip then rolls the
// rewrite back. An exception (memory running out) cannot pass libzip's C frames: the command
// it met fails, and the exception waits in *thrown for the caller to rethrow once libzip is
// done.
zip_source_t* rewritable_package(const QString& path, const tasks::CancelToken* cancel,
                                 std::exception_ptr* thrown, zip_error_t* error);

} // namespace velmora::xlsx
