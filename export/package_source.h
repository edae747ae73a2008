#pragma once
// The package file as libzip reads and rewrites it. libzip rewrites an archive into a
// temporary file of its own ("<archive>.XXXXXX") whose name nobody else learns, so that a
// signal during the rewrite would leave it behind; here the rewrite goes to a temporary the
// process knows (temporaries.h), beside the archive, which replaces it once complete.

#include <zip.h>

#include <QString>

namespace velmora::xlsx {

// A source for zip_open_from_source; nullptr with *error set when the file cannot be opened.
zip_source_t* rewritable_package(const QString& path, zip_error_t* error);

} // namespace velmora::xlsx
