#pragma once
// Places that vary between the documents of one layout, each with what it holds in every
// document and the rules that may take exactly that, best first. The finders read views of the
// documents only; which rule holds is decided by evaluating them (verify.h).

#include <string_view>
#include <tuple>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "extract_types.h"
#include "suggest/document_view.h"
#include "suggest/labels.h"

namespace velmora::suggest {

// What a place holds in one document.
struct Value {
    enum class Kind { Text, Picture, Table };
    Kind kind = Kind::Text;
    QString text;
    PictureView picture; // empty: no picture
    int rows = 0;             // a table's row count

    static Value of_text(const QString& t) { return Value{Kind::Text, t, {}, 0}; }
    static Value of_picture(const PictureView& p) { return Value{Kind::Picture, {}, p, 0}; }
    static Value of_table(int r) { return Value{Kind::Table, {}, {}, r}; }

    bool operator==(const Value& o) const {
        return kind == o.kind && text == o.text && picture == o.picture && rows == o.rows;
    }
    bool operator!=(const Value& o) const { return !(*this == o); }
};

// Whether the values differ somewhere: a place the same in every document gives no rule.
bool varies(const std::vector<Value>& values);

// Where a place stands, for putting the rules in document order: the body (its paragraphs and
// tables interleaved), then the text boxes, then the headers and footers.
struct Order {
    int section = 0; // 0 body, 1 text boxes, 2 headers and footers
    int slot = 0;    // 2p + 1 for paragraph p; 2p for a table with p paragraphs before it
    int table = 0;
    int row = 0;
    int column = 0;
    int part = 0; // a form field before the labels of its line, the labels in line order

    bool operator<(const Order& o) const {
        return std::tie(section, slot, table, row, column, part) <
               std::tie(o.section, o.slot, o.table, o.row, o.column, o.part);
    }
};

int section_of(SearchIn where);

struct Place {
    Order order;
    QString name;                  // from its label; numbered when repeated, later
    QList<ExtractRule> candidates; // best first
    std::vector<Value> values;     // one per document of the layout, in their order
};

using Views = std::vector<const DocumentView*>;

// Each adds to `out` the varying places it knows; `views` are the documents of one layout,
// the first being the one whose positions order the rules.
// Labelled lines and the paragraphs under a constant one, in a flow of paragraphs.
void find_flow_places(const Views& views, SearchIn where, std::vector<Place>& out);
// Cells beside labels, pictures in cells, tables whose length varies.
void find_table_places(const Views& views, std::vector<Place>& out);
// Pictures outside tables, by ordinal.
void find_picture_places(const Views& views, std::vector<Place>& out);
// Named form fields.
void find_field_places(const Views& views, std::vector<Place>& out);

// Rules for the "label：value" parts of one line, `lines` holding it as each document has it:
// the parts whose value varies. `next_keyword`, the label or line that follows, ends a value
// that may be empty. Gives whether any part varies.
bool add_line_places(const QStringList& lines, SearchIn where, const Order& order,
                     const QString& next_keyword, std::vector<Place>& out);

} // namespace velmora::suggest
