#pragma once
// What the suggestion reads of one document, taken once: the body's paragraphs and tables as
// the rules count them, the pictures' bytes by ordinal, the named form fields, and the flows of
// text in text boxes and in headers and footers. Built through the engine's own outline, so that
// a position found here is the position a rule names.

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
    // The bytes of each picture by ordinal; a view into the document, valid while it is loaded.
    std::vector<std::string_view> pictures;
    QList<FieldView> fields;
    QStringList text_boxes;      // each paragraph trimmed, in the order the rules read them
    QStringList headers_footers; // likewise

    // The picture a cell shows first as the IMAGE rule takes it, or an empty view.
    std::string_view cell_picture(const OutlineCell& cell) const;
    const QStringList& flow(SearchIn where) const;
};

DocumentView view_of(const WordDocument& doc);

} // namespace suggest
} // namespace velmora
