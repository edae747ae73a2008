/*
 * Derives extraction rules that probe a document at and beyond its limits, and judges what such
 * rules yield. Keywords are first cut from the document's own texts; with the document they then
 * become a list of rules, which the caller runs. Each result is held against its rule and the
 * document's pictures, and the first broken expectation comes back as a short sentence, an empty
 * string meaning none. The functions share no state, and positions outside the document are wanted
 * input here, not errors.
 */
#include "edge_rules.h"

#include <algorithm>
#include <vector>

#include "docx_reader.h"
#include "text_util.h"
#include "well_formed.h"

namespace velmora::testkit {
namespace {

// Positions walked one by one from the first; past them only the last and the one after it.
constexpr int kNear = 4;

// Gives each position once, in rising order, from 0, which lies before the first. A count of 2
// gives 0, 1, 2, 3; a count of 10 gives 0 to 5, then 10 and 11; a count of 0 still gives 0 and 1.
std::vector<int> edges(int count) {
    std::vector<int> out;
    const int near = std::min(count, kNear) + 1;
    for (int i = 0; i <= near; ++i) {
        out.push_back(i);
    }
    for (const int i : {count, count + 1}) {
        // A short range is already covered: for a count of 5 the walk reaches 5, so only 6 is
        // added.
        if (i > near) {
            out.push_back(i);
        }
    }
    return out;
}

ExtractRule rule(RuleType type) {
    ExtractRule r;
    r.type = type;
    return r;
}

bool well_formed(const QString& s) {
    return is_utf16(text::view(s));
}

} // namespace

QStringList keywords_of(const docx::Document& d) {
    QStringList out;
    const auto take = [&](const std::u16string& t) {
        const QString s = text::to_qstring(t);
        // Cuts go by UTF-16 unit and may split a surrogate pair, so a keyword need not be
        // well-formed itself. A one-unit text gives the same piece three times; the repeats are
        // removed at the end.
        out << s.left(2) << s.mid(s.size() / 2, 2) << s.right(1);
    };
    const auto fields = [&](const std::vector<docx::ContentControl>& controls) {
        for (const docx::ContentControl& c : controls) {
            out << text::to_qstring(c.tag) << text::to_qstring(c.title);
        }
    };
    for (std::size_t i = 0; i < d.paragraphs.size() && i < 4; ++i) {
        take(d.paragraphs[i].text);
    }
    for (std::size_t i = 0; i < d.tables.size() && i < 2; ++i) {
        if (!d.tables[i].cells.empty()) {
            take(d.tables[i].cells.front().text);
        }
    }
    for (const docx::Story* story : {&d.text_boxes, &d.headers_footers}) {
        if (!story->paragraphs.empty()) {
            take(story->paragraphs.front().text);
        }
        fields(story->content_controls);
    }
    fields(d.content_controls);
    for (const docx::LegacyFormField& f : d.form_fields) {
        out << text::to_qstring(f.name);
    }
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

// The list grows with the square of the keywords: each adds 12 rules by itself and 2 for each
// keyword as its end, itself included, so 10 keywords make 120 + 200 = 320.
QList<ExtractRule> edge_rules(const docx::Document& doc, const QStringList& keywords) {
    QList<ExtractRule> rules;
    for (const QString& k : keywords) {
        for (const SearchIn where :
             {SearchIn::BODY, SearchIn::HEADERS_FOOTERS, SearchIn::TEXT_BOXES, SearchIn::ALL}) {
            for (const RuleType type :
                 {RuleType::KEYWORD_AFTER, RuleType::PARAGRAPH, RuleType::CONTENT_CONTROL}) {
                ExtractRule r = rule(type);
                r.keyword = k;
                r.search_in = where;
                rules << r;
            }
        }
        for (const QString& end : keywords) {
            for (const SearchIn where : {SearchIn::BODY, SearchIn::ALL}) {
                ExtractRule r = rule(RuleType::KEYWORD_BETWEEN);
                r.keyword = k;
                r.keyword2 = end;
                r.search_in = where;
                rules << r;
            }
        }
    }
    const int tables = static_cast<int>(doc.tables.size());
    for (const int t : edges(tables)) {
        // Table positions count from 1, the vector from 0. A position without a table is treated
        // as one row by one column, so rows and columns 0 to 2 are still asked of it.
        const docx::Table* table =
            t >= 1 && t <= tables ? &doc.tables[static_cast<std::size_t>(t - 1)] : nullptr;
        const int rows = table ? static_cast<int>(table->rows.size()) : 1;
        const int columns = table ? table->column_count : 1;
        for (const int row : edges(rows)) {
            ExtractRule r = rule(RuleType::ROW);
            r.table_index = t;
            r.row = row;
            rules << r;
            for (const int column : edges(columns)) {
                for (const RuleType type :
                     {RuleType::CELL, RuleType::PLACEHOLDER, RuleType::IMAGE}) {
                    ExtractRule c = rule(type);
                    c.table_index = t;
                    c.row = row;
                    c.column = column;
                    rules << c;
                }
            }
        }
        ExtractRule whole = rule(RuleType::TABLE);
        whole.table_index = t;
        rules << whole;
    }
    ExtractRule merged = rule(RuleType::TABLE);
    // With 3 tables this is 3, 1, 0, -1, 4, 1: out of order, with a repeat and three positions
    // that have no table.
    merged.table_indices = QList<int>{tables, 1, 0, -1, tables + 1, 1};
    rules << merged;
    for (int i = -1; i <= 3; ++i) {
        // No column is set, which makes result_fault() judge these by their ordinal.
        ExtractRule image = rule(RuleType::IMAGE);
        image.table_index = 0;
        image.image_index = i;
        rules << image;
    }
    const int paragraphs = static_cast<int>(doc.paragraphs.size());
    // Paragraphs count from 0 here, unlike tables, so `paragraphs` is the first missing one. An
    // empty document gives 0, -1 and 0.
    for (const int n : {0, paragraphs - 1, paragraphs}) {
        ExtractRule placeholder = rule(RuleType::PLACEHOLDER);
        placeholder.keyword = QStringLiteral("段落_%1").arg(n);
        rules << placeholder;
    }
    return rules;
}

// Each case tests the shape first, as the later checks dereference the record found.
std::string result_fault(const ExtractRule& r, const ExtractContent& c,
                         const QList<ImageRecord>& images) {
    switch (r.type) {
    case RuleType::TABLE:
        if (!as_table(c)) {
            return "a table rule yields a table record";
        }
        for (const QStringList& row : as_table(c)->data) {
            for (const QString& cell : row) {
                if (!well_formed(cell)) {
                    return "table cells are well-formed";
                }
            }
        }
        if (!well_formed(table_display_text(*as_table(c)))) {
            return "a table displays well-formed";
        }
        return {};
    case RuleType::IMAGE: {
        // Without a cell, the ordinal alone names the picture.
        const bool by_ordinal = !r.column && r.image_index;
        if (const ImageRecord* image = as_image(c)) {
            if (!images.contains(*image)) {
                return "a picture is one of the document's own";
            }
            // value() gives a default-made record past the end instead of failing, so the
            // comparison needs no upper bound.
            if (by_ordinal && (*r.image_index < 0 || !(*image == images.value(*r.image_index)))) {
                return "ordinal numbering";
            }
            return {};
        }
        if (!is_none(c)) {
            return "a picture rule yields a picture or nothing";
        }
        // Ordinals count from 0: with two pictures, nothing is a fault for 1 but right for 2 or
        // -1. A rule naming a cell may yield nothing, since the cell's content is not known here.
        if (by_ordinal && *r.image_index >= 0 && *r.image_index < images.size()) {
            return "only a missing ordinal is nothing";
        }
        return {};
    }
    case RuleType::ROW:
        if (!as_row(c)) {
            return "a row rule yields a row";
        }
        return well_formed(display_text(c)) ? std::string() : "a row displays well-formed";
    default:
        if (!as_text(c)) {
            return rule_type_key(r.type).toStdString() + " rule yields a text";
        }
        if (!well_formed(*as_text(c))) {
            return "texts are well-formed";
        }
        return display_text(c) == *as_text(c) ? std::string() : "a text displays as itself";
    }
}

} // namespace velmora::testkit
