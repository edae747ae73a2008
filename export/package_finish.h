#pragma once
// The last pass over a package that libxlsxwriter has written:
// - every XML part must be complete: libxlsxwriter builds each part in a temporary file and
//   does not notice when writing that file fails (a full disk, a file-size limit); it then
//   packs the truncated part and reports success;
// - the pictures' stages 3 and 4 (pictures.h): the drawings are written anew with each
//   picture anchored in its own cell, each picture gets its own image part, read from where it is
//   kept as the archive is written, and its own relationship, and libxlsxwriter's stand-ins go. A
//   picture its document keeps deflated goes in as that deflated data; PNG, JPEG and GIF kept
//   otherwise are stored as they are: they are compressed already.
// libzip copies every other part unchanged.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "pictures/pictures.h"

namespace velmora::xlsx {

struct FinishOutcome {
    QString error;           // empty on success
    int error_number = 0;    // errno of a failed write, when known
    QString incomplete_part; // set when an XML part was cut short
};

// `drawings` are the drawing parts the writer gave the sheets' pictures, which give the bytes.
// Rewritten parts wait in `scratch_folder` until the archive is written. A cancel (`cancel`, may
// be null) stops the rewrite of the archive, which then stays as it was.
FinishOutcome finish_package(const QString& path, const std::vector<SheetDrawing>& drawings,
                             const QString& scratch_folder,
                             const tasks::CancelToken* cancel = nullptr);

// The first and last bytes of an XML part as it streams by: enough to tell whether it ends
// with the close of its root element.
class XmlEnds {
public:
    void feed(std::string_view piece);
    bool complete() const;

private:
    static constexpr std::size_t kKeep = 4096;
    std::string head_;
    std::string tail_;
    std::size_t size_ = 0;
};

} // namespace velmora::xlsx
