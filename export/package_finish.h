#pragma once
// The last pass over a package that libxlsxwriter has written: every XML part must be
// complete, and the pictures' anchors are rewritten (drawing_anchors.h). libxlsxwriter builds
// each part in a temporary file and does not notice when writing that file fails (a full
// disk, a file-size limit): it then packs the truncated part and reports success.

#include <string_view>

#include <QString>

namespace velmora::xlsx {

struct FinishOutcome {
    QString error;           // empty on success
    int error_number = 0;    // errno of a failed write, when known
    QString incomplete_part; // set when an XML part was cut short
};

// Checks the package at `path` and, when it has drawings, rewrites them in place; the other
// parts are copied unchanged.
FinishOutcome finish_package(const QString& path);

// True when the XML text ends with the close of its root element.
bool xml_part_complete(std::string_view xml);

} // namespace velmora::xlsx
