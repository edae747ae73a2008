#pragma once
// The data model shared by the engine, the exporter, the window and the batch command:
// rule types, rules, extracted contents and results.

#include <memory>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "picture_bytes.h"

namespace velmora {

enum class RuleType {
    KEYWORD_AFTER,
    KEYWORD_BETWEEN,
    PARAGRAPH,
    CELL,
    ROW,
    TABLE,
    IMAGE,
    PLACEHOLDER,
    CONTENT_CONTROL, // a form field named by the rule's keyword
};

// The Chinese label of a type, e.g. "关键词后"; what the rule list, results and sheets show.
QString rule_type_label(RuleType type);
// The name a rules file uses for a type, e.g. "KEYWORD_AFTER".
QString rule_type_key(RuleType type);
// The type a rules file names, or nothing for an unknown name.
std::optional<RuleType> rule_type_from_key(const QString& key);

// Where the keyword and form-field rules look for their text.
enum class SearchIn {
    BODY,            // the body alone: its paragraphs, then its tables (the default)
    HEADERS_FOOTERS, // the headers and footers the sections use
    TEXT_BOXES,      // the text boxes of the body
    ALL,             // the body, then the text boxes, then the headers and footers
};

// The name a rules file uses: "body", "headers_footers", "text_boxes", "all".
QString search_in_key(SearchIn where);
// The place a rules file names, or nothing for an unknown name.
std::optional<SearchIn> search_in_from_key(const QString& key);
// Whether rules of this type read `search_in`: KEYWORD_AFTER, KEYWORD_BETWEEN, PARAGRAPH and
// CONTENT_CONTROL. Other types read the body only and keep the field without effect.
bool reads_search_in(RuleType type);

struct ExtractRule {
    QString name;
    RuleType type = RuleType::KEYWORD_AFTER;
    QString keyword;
    QString keyword2;
    int table_index = 1;
    std::optional<QList<int>> table_indices; // absent and empty both mean "table_index alone"
    int row = 1;
    std::optional<int> column;      // absent is distinct from 0
    std::optional<int> image_index; // absent is distinct from 0
    SearchIn search_in = SearchIn::BODY;

    bool operator==(const ExtractRule& other) const;
    bool operator!=(const ExtractRule& other) const { return !(*this == other); }
};

struct TableRecord {
    QList<QStringList> data;

    bool operator==(const TableRecord& o) const { return data == o.data; }
};

struct ImageRecord {
    QString id;
    // Where the picture's bytes are (its document's package and part, mostly): read when they
    // are needed, not held from loading to export.
    PictureBytes data;
    QString content_type;

    bool operator==(const ImageRecord& o) const {
        return id == o.id && data == o.data && content_type == o.content_type;
    }
};

// What one rule yields for one document: nothing, a text, a row, a table or an image.
using ExtractContent = std::variant<std::monostate, QString, QStringList, TableRecord, ImageRecord>;

// One function per kind, for std::visit: code that handles contents visits them with one of
// these, each kind named by its own type, so that a kind added to ExtractContent is a compile
// error wherever it is not handled yet.
//   std::visit(Overloaded{[](std::monostate) {...}, [](const QString& text) {...}, ...}, content)
template <class... Kinds> struct Overloaded : Kinds... { using Kinds::operator()...; };
template <class... Kinds> Overloaded(Kinds...) -> Overloaded<Kinds...>;

// Questions about one kind, for code that wants that kind alone.
inline bool is_none(const ExtractContent& c) {
    return std::holds_alternative<std::monostate>(c);
}
inline const QString* as_text(const ExtractContent& c) {
    return std::get_if<QString>(&c);
}
inline const QStringList* as_row(const ExtractContent& c) {
    return std::get_if<QStringList>(&c);
}
inline const TableRecord* as_table(const ExtractContent& c) {
    return std::get_if<TableRecord>(&c);
}
inline const ImageRecord* as_image(const ExtractContent& c) {
    return std::get_if<ImageRecord>(&c);
}

// Nothing, the empty text and the empty row: what the sheets and the results table leave blank.
bool is_empty_content(const ExtractContent& c);

struct ExtractResult {
    QString file; // the document's file name
    QString rule_name;
    RuleType rule_type = RuleType::KEYWORD_AFTER;
    ExtractContent content;
    QString path; // the document's path as added; tells apart documents of the same name
    // The path's bytes where the system names files by bytes (a name that is not UTF-8 shows
    // U+FFFD in `path`); empty when unknown.
    QByteArray native_path;

    // What the results, the sheets and the report show of the rule's type, e.g. "关键词后".
    QString rule_label() const { return rule_type_label(rule_type); }
};

ExtractResult make_result(const QString& file_path, const QString& file_name,
                          const ExtractRule& rule, ExtractContent content);

// The text shown for a text, a row or nothing. A row shows as a bracketed list of quoted
// items, e.g. ['工程名称', '一号楼']. Records give the empty text: callers show them otherwise.
QString display_text(const ExtractContent& content);

// A readable one-cell form of a table: each row on its own line, cells separated by " | ".
QString table_display_text(const TableRecord& table);

} // namespace velmora
