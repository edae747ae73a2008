#pragma once
// Reading a written package (a workbook, a document) back: its parts, in the order it holds
// them, through libzip.

#include <string>
#include <vector>

#include <QString>

#include "docx_builder.h"

namespace velmora::testkit {

// Every part with its bytes, in the package's order; `deflate` tells how each is stored. Empty
// when the package or one of its parts cannot be read.
std::vector<ZipEntry> read_zip(const QString& path);

// One part's bytes; empty when the package or the part cannot be read.
std::string zip_part(const QString& path, const std::string& name);

} // namespace velmora::testkit
