#pragma once
// A document's structure, numbered exactly as the rules count it: a rule built from any
// position of the outline gives that position's content. Tables, rows and columns count from
// 1 as CELL, ROW and TABLE rules count them, pictures from 0 as IMAGE rules do, paragraphs
// from 1 as a person counts them.

#include <optional>

#include <QList>
#include <QString>

namespace velmora {

class WordDocument;

struct OutlineParagraph {
    int index = 0;        // from 1, in body order (in a header, footer or text box list: in it)
    QString text;         // trimmed
    bool heading = false; // by the heading test that ends a PARAGRAPH rule's collection
};

// A position as the cell form of an IMAGE rule names it.
struct CellPosition {
    int table = 0;
    int row = 0;
    int column = 0;

    bool operator==(const CellPosition& o) const {
        return table == o.table && row == o.row && column == o.column;
    }
};

// How views name a position: "表格1 第2行 第3列".
QString position_text(const CellPosition& position);

// One cell of a row, listed once however many columns it spans.
struct OutlineCell {
    int column = 0;      // the first position the row lists it at, from 1
    int span = 1;        // the positions it covers: a CELL rule at any of them gives its text
    QString text;        // as a CELL rule gives it
    QList<int> pictures; // ordinals of the pictures its drawings show, in their order
    // The same cell as at this column of the row above, with the same span: a vertical merge
    // goes on here. Its text is listed again, as the rules give it in this row too.
    bool continues_above = false;
};

struct OutlineRow {
    int row = 0; // from 1
    QList<OutlineCell> cells;
};

struct OutlineTable {
    int index = 0;   // from 1, body tables only: a table nested in a cell has no number
    int columns = 0; // the grid's column count
    QList<OutlineRow> rows;
};

struct OutlinePicture {
    int index = 0; // the ordinal an IMAGE rule takes, from 0
    QString content_type;
    qint64 bytes = 0;
    // The first cell whose IMAGE rule gives this picture; none for a picture no cell gives.
    std::optional<CellPosition> cell;
};

enum class OutlineControlKind { Text, Checkbox, DropDown, Date, Legacy };

// The name of a kind as the outline's JSON writes it: "text", "checkbox", "dropdown", "date",
// "legacy".
QString outline_control_kind_key(OutlineControlKind kind);

// A form field a CONTENT_CONTROL rule reaches by `name`. A field that an earlier one of the
// same name hides from the rule is not listed.
struct OutlineControl {
    QString name; // the tag, else the title; a legacy field's name
    OutlineControlKind kind = OutlineControlKind::Text;
    QString text; // as the rule gives it
};

struct DocumentOutline {
    QString path;
    QString file;
    QList<OutlineParagraph> paragraphs;
    QList<OutlineTable> tables;
    QList<OutlinePicture> pictures;
    QList<OutlineControl> controls;
    // The paragraphs a rule's 查找范围 reads outside the body, in the reader's order: the
    // headers and footers the sections reference, and the text boxes.
    QList<OutlineParagraph> headers_footers;
    QList<OutlineParagraph> text_boxes;
};

// The outline of a loaded document.
DocumentOutline document_outline(const WordDocument& doc);

} // namespace velmora
