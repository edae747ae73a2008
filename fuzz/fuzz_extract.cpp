// Rules of every type on whatever document the reader makes of arbitrary bytes (a package, or
// a part list as in fuzz_open_docx): keywords taken from the document's own texts (its text
// boxes and headers included) and searched in every place, positions
// inside and just outside its tables, pictures by ordinal and by cell. Every result must have
// its type's shape, be well-formed text, and agree with the document's list of pictures.

#include <cstdint>
#include <string>
#include <string_view>

#include "docx_reader.h"
#include "fuzz_check.h"
#include "part_list.h"
#include "text_util.h"
#include "word_processor.h"

using namespace velmora;
using velmora::fuzz::require;

namespace {

ExtractRule rule(RuleType type) {
    ExtractRule r;
    r.type = type;
    return r;
}

// Two-unit keywords from the start, middle and end of the first texts, plus one made of the
// input's first bytes, so that keyword rules find something and run past it.
QStringList keywords(const docx::Document& d, std::string_view input) {
    QStringList out{
        QString::fromUtf8(input.data(), static_cast<int>(std::min<std::size_t>(input.size(), 2)))};
    const auto take = [&](const std::u16string& t) {
        const QString s = text::to_qstring(t);
        out << s.left(2) << s.mid(s.size() / 2, 2) << s.right(1);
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
        if (!story->content_controls.empty()) {
            out << text::to_qstring(story->content_controls.front().tag);
        }
    }
    for (const docx::ContentControl& c : d.content_controls) {
        out << text::to_qstring(c.tag);
    }
    for (const docx::LegacyFormField& f : d.form_fields) {
        out << text::to_qstring(f.name);
    }
    out.removeAll(QString());
    out.removeDuplicates();
    while (out.size() > 8) {
        out.removeLast();
    }
    return out;
}

QList<ExtractRule> rules_for(const WordDocument& doc, std::string_view input) {
    QList<ExtractRule> rules;
    const QStringList words = keywords(*doc.doc, input);
    for (const QString& k : words) {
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
        for (const QString& end : words) {
            for (const SearchIn where : {SearchIn::BODY, SearchIn::ALL}) {
                ExtractRule r = rule(RuleType::KEYWORD_BETWEEN);
                r.keyword = k;
                r.keyword2 = end;
                r.search_in = where;
                rules << r;
            }
        }
    }
    const int tables = std::min(doc.get_table_count(), 4);
    for (int t = 0; t <= tables + 1; ++t) {
        const docx::Table* table = doc.get_table(t);
        const int rows = table ? static_cast<int>(std::min<std::size_t>(table->rows.size(), 4)) : 1;
        const int columns = table ? std::min(table->column_count, 4) : 1;
        for (int row = 0; row <= rows + 1; ++row) {
            ExtractRule r = rule(RuleType::ROW);
            r.table_index = t;
            r.row = row;
            rules << r;
            for (int column = 0; column <= columns + 1; ++column) {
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
    merged.table_indices = QList<int>{tables, 1, 0, -1, tables + 1, 1};
    rules << merged;
    for (int i = -1; i <= 2; ++i) {
        ExtractRule image = rule(RuleType::IMAGE);
        image.table_index = 0;
        image.image_index = i;
        rules << image;
    }
    for (const int n : {0, doc.get_paragraph_count() - 1, doc.get_paragraph_count()}) {
        ExtractRule placeholder = rule(RuleType::PLACEHOLDER);
        placeholder.keyword = QStringLiteral("段落_%1").arg(n);
        rules << placeholder;
    }
    return rules;
}

bool well_formed(const QString& s) {
    return fuzz::is_utf16(reinterpret_cast<const char16_t*>(s.utf16()),
                          static_cast<std::size_t>(s.size()));
}

void check(const ExtractRule& r, const ExtractContent& c, const QList<ImageRecord>& images) {
    switch (r.type) {
    case RuleType::TABLE:
        require(as_table(c) != nullptr, "a table rule yields a table record");
        for (const QStringList& row : as_table(c)->data) {
            for (const QString& cell : row) {
                require(well_formed(cell), "table cells are well-formed");
            }
        }
        break;
    case RuleType::IMAGE:
        if (const ImageRecord* image = as_image(c)) {
            require(images.contains(*image), "a picture is one of the document's own");
            if (!r.column && r.image_index) {
                require(*image == images.value(*r.image_index), "ordinal numbering");
            }
        } else {
            require(is_none(c), "a picture rule yields a picture or nothing");
            if (!r.column && r.image_index && *r.image_index >= 0) {
                require(*r.image_index >= images.size(), "only a missing ordinal is nothing");
            }
        }
        break;
    case RuleType::ROW:
        require(as_row(c) != nullptr, "a row rule yields a row");
        require(well_formed(display_text(c)), "a row displays well-formed");
        break;
    default:
        require(as_text(c) != nullptr, "a text rule yields a text");
        require(well_formed(*as_text(c)), "texts are well-formed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    docx::OpenResult opened = fuzz::open_input(data, size);
    if (!opened) {
        return 0;
    }
    const WordDocument doc{QStringLiteral("fuzz.docx"), QStringLiteral("fuzz.docx"),
                           std::move(opened.document)};
    const QList<ImageRecord> images = doc.get_all_images();
    const WordProcessor processor;
    for (const ExtractRule& r :
         rules_for(doc, std::string_view(reinterpret_cast<const char*>(data), size))) {
        check(r, processor.extract_by_rule(doc, r), images);
    }
    return 0;
}
