/*
 * Maps rule types and search places to and from the names rules files use, and turns extracted
 * contents into display text. Two constant tables drive the name functions, which scan them row by
 * row, so both directions of a mapping come from the same row. The display functions visit the
 * content variant with one lambda per kind: a row goes through row_display_text and append_quoted,
 * while a table has a separate function, table_display_text. There is no mutable state, so the
 * functions can be called in any order.
 */
#include "extract_types.h"

#include "text_util.h"

namespace velmora {
namespace {

struct TypeNames {
    RuleType type;
    const char16_t* label;
    const char* key;
};

// A type without a row here still compiles, but gets an empty label and an empty key, and no key
// reads back as it.
const TypeNames kTypes[] = {
    {RuleType::KEYWORD_AFTER, u"关键词后", "KEYWORD_AFTER"},
    {RuleType::KEYWORD_BETWEEN, u"两关键词间", "KEYWORD_BETWEEN"},
    {RuleType::PARAGRAPH, u"整段", "PARAGRAPH"},
    {RuleType::CELL, u"单元格", "CELL"},
    {RuleType::ROW, u"整行", "ROW"},
    {RuleType::TABLE, u"整表", "TABLE"},
    {RuleType::IMAGE, u"图片", "IMAGE"},
    {RuleType::PLACEHOLDER, u"占位符", "PLACEHOLDER"},
    {RuleType::CONTENT_CONTROL, u"内容控件", "CONTENT_CONTROL"},
};

struct PlaceNames {
    SearchIn place;
    const char* key;
};

const PlaceNames kPlaces[] = {
    {SearchIn::BODY, "body"},
    {SearchIn::HEADERS_FOOTERS, "headers_footers"},
    {SearchIn::TEXT_BOXES, "text_boxes"},
    {SearchIn::ALL, "all"},
};

void append_hex(QString& out, char prefix, char32_t c, int digits) {
    out += QLatin1Char('\\');
    out += QLatin1Char(prefix);
    out += QString::number(c, 16).rightJustified(digits, QLatin1Char('0'));
}

// One row item as a quoted literal: the apostrophe unless the item holds one and no quotation
// mark; escapes for the backslash, the quote, controls and characters that do not print.
void append_quoted(QString& out, const QString& item) {
    const bool double_quote = item.contains(QLatin1Char('\'')) && !item.contains(QLatin1Char('"'));
    const QChar quote = double_quote ? QLatin1Char('"') : QLatin1Char('\'');
    out += quote;
    const int n = item.size();
    for (int i = 0; i < n; ++i) {
        char32_t c = item.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && item.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(item.at(i), item.at(i + 1));
            ++i;
        }
        if (c == U'\\') {
            out += QLatin1String("\\\\");
        } else if (c == quote.unicode()) {
            // Only the chosen quote is escaped: an item holding both marks, such as a'b"c, shows
            // as 'a\'b"c'.
            out += QLatin1Char('\\');
            out += quote;
        } else if (c == U'\t') {
            out += QLatin1String("\\t");
        } else if (c == U'\n') {
            out += QLatin1String("\\n");
        } else if (c == U'\r') {
            out += QLatin1String("\\r");
        } else if (c < 0x20 || c == 0x7F) {
            // Tab, newline and return are below 0x20 too, so their short forms have to be tested
            // first.
            append_hex(out, 'x', c, 2);
        } else if (c < 0x7F) {
            out += QChar(static_cast<ushort>(c));
        } else if (text::is_printable(c)) {
            out += QString::fromUcs4(&c, 1);
        } else if (c <= 0xFF) {
            // Reached from 0x80 up, since plain ASCII was handled above: U+00A0 is a space
            // separator and shows as \xa0.
            append_hex(out, 'x', c, 2);
        } else if (c <= 0xFFFF) {
            append_hex(out, 'u', c, 4);
        } else {
            append_hex(out, 'U', c, 8);
        }
    }
    out += quote;
}

} // namespace

QString rule_type_label(RuleType type) {
    for (const TypeNames& t : kTypes) {
        if (t.type == type) {
            return QString::fromUtf16(t.label);
        }
    }
    return {};
}

QString rule_type_key(RuleType type) {
    for (const TypeNames& t : kTypes) {
        if (t.type == type) {
            return QString::fromLatin1(t.key);
        }
    }
    return {};
}

// The match is exact and case-sensitive: "CELL" is found, "cell" gives nothing.
std::optional<RuleType> rule_type_from_key(const QString& key) {
    for (const TypeNames& t : kTypes) {
        if (key == QLatin1String(t.key)) {
            return t.type;
        }
    }
    return std::nullopt;
}

QString search_in_key(SearchIn where) {
    for (const PlaceNames& p : kPlaces) {
        if (p.place == where) {
            return QLatin1String(p.key);
        }
    }
    // Unlike rule_type_key, an unmatched value falls back to a usable key, that of the default
    // place.
    return QStringLiteral("body");
}

std::optional<SearchIn> search_in_from_key(const QString& key) {
    for (const PlaceNames& p : kPlaces) {
        if (key == QLatin1String(p.key)) {
            return p.place;
        }
    }
    return std::nullopt;
}

bool reads_search_in(RuleType type) {
    return type == RuleType::KEYWORD_AFTER || type == RuleType::KEYWORD_BETWEEN ||
           type == RuleType::PARAGRAPH || type == RuleType::CONTENT_CONTROL;
}

// Fields are compared as stored, so an absent table_indices differs from an empty list although
// both select table_index alone.
bool ExtractRule::operator==(const ExtractRule& o) const {
    return name == o.name && type == o.type && keyword == o.keyword && keyword2 == o.keyword2 &&
           table_index == o.table_index && table_indices == o.table_indices && row == o.row &&
           column == o.column && image_index == o.image_index && search_in == o.search_in;
}

// A table or picture counts as content even with no cells or bytes in it, and so does a row whose
// only item is an empty string.
bool is_empty_content(const ExtractContent& c) {
    return std::visit(Overloaded{[](std::monostate) { return true; },
                                 [](const QString& text) { return text.isEmpty(); },
                                 [](const QStringList& row) { return row.isEmpty(); },
                                 [](const TableRecord&) { return false; },
                                 [](const ImageRecord&) { return false; }},
                      c);
}

ExtractResult make_result(const QString& file_path, const QString& file_name,
                          const ExtractRule& rule, ExtractContent content) {
    // The initialisers follow the member order of ExtractResult. Name and path are both QString,
    // so swapping them would still compile. The last one leaves native_path empty, which stands
    // for unknown.
    return ExtractResult{file_name, rule.name, rule.type, std::move(content), file_path, {}};
}

namespace {

QString row_display_text(const QStringList& row) {
    // Without this an empty row would show as "[]" instead of blank.
    if (row.isEmpty()) {
        return {};
    }
    QString out = QStringLiteral("[");
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0) {
            out += QLatin1String(", ");
        }
        append_quoted(out, row.at(i));
    }
    out += QLatin1Char(']');
    return out;
}

} // namespace

QString display_text(const ExtractContent& content) {
    return std::visit(Overloaded{[](std::monostate) { return QString(); },
                                 [](const QString& text) { return text; },
                                 [](const QStringList& row) { return row_display_text(row); },
                                 [](const TableRecord&) { return QString(); },
                                 [](const ImageRecord&) { return QString(); }},
                      content);
}

QString table_display_text(const TableRecord& table) {
    QStringList lines;
    lines.reserve(table.data.size());
    for (const QStringList& row : table.data) {
        // Cells are joined as they are, without the quoting a row gets: rows (a, b) and (c) give
        // "a | b" and, on the next line, "c".
        lines << row.join(QStringLiteral(" | "));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace velmora
