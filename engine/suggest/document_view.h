#pragma once
// What the suggestion reads of one document, taken once: the body's paragraphs and tables as
// the rules count them, the pictures by ordinal, the named form fields, and the flows of
// text in text boxes and in headers and footers. Built through the engine's own outline, so that
// a position found here is the position a rule names.

#include <cstdint>
#include <string_view>
#include <vector>

#include <QList>
#include <QString>

#include "document_outline.h"
#include "extract_types.h"

namespace velmora {

class WordDocument;

namespace suggest {

// A form field and what it shows, where a CONTENT_CONTROL rule with that search range finds it.
struct FieldView {
    QString name;
    QString text;
    SearchIn where = SearchIn::BODY;
};

// A picture as the suggestion tells pictures apart: by its part's size and CRC-32 as the package
// gives them (and its bytes where the document keeps them), so that a batch of photographs is
// compared without reading them again. `target` is the relationship's, which names the picture
// an IMAGE rule gives.
struct PictureView {
    QString target; // empty: no picture
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::string_view bytes; // a view into the document while it is loaded, or empty

    bool empty() const { return target.isEmpty(); }
    // The same picture, whatever the relationship that names it.
    bool operator==(const PictureView& o) const {
        return empty() == o.empty() && size == o.size && crc == o.crc && bytes == o.bytes;
    }
    bool operator!=(const PictureView& o) const { return !(*this == o); }
};

struct TableView {
    OutlineTable table;        // its first kMaxRowsRead rows
    int row_count = 0;         // all of them
    int paragraphs_before = 0; // body paragraphs that stand before it
};

// The rows of a table read for its cells: a form's fields stand near its top, and a table
// longer than this is a list, taken whole. Fifty documents of long tables then stay small.
constexpr int kMaxRowsRead = 200;

struct DocumentView {
    QString path;
    QStringList paragraphs; // trimmed, as the outline numbers them
    QList<TableView> tables;
    // Each picture by ordinal.
    std::vector<PictureView> pictures;
    QList<FieldView> fields;
    QStringList text_boxes;      // each paragraph trimmed, in the order the rules read them
    QStringList headers_footers; // likewise

    // The picture a cell shows first as the IMAGE rule takes it, or an empty view.
    PictureView cell_picture(const OutlineCell& cell) const;
    const QStringList& flow(SearchIn where) const;
};

DocumentView view_of(const WordDocument& doc);

} // namespace suggest
} // namespace velmora
