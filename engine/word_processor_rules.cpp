// Rule evaluation: the single entry into extraction, routing a rule by its type.

#include "word_processor.h"

namespace velmora {

ExtractContent WordProcessor::extract_by_rule(const WordDocument& doc,
                                              const ExtractRule& rule) const {
    switch (rule.type) {
    case RuleType::KEYWORD_AFTER:
        return _extract_keyword_after(doc, rule.keyword, rule.search_in);
    case RuleType::KEYWORD_BETWEEN:
        if (rule.keyword2.isEmpty()) {
            return _extract_keyword_after(doc, rule.keyword, rule.search_in);
        }
        return _extract_keyword_between(doc, rule.keyword, rule.keyword2, rule.search_in);
    case RuleType::PARAGRAPH:
        return _extract_paragraph_containing(doc, rule.keyword, rule.search_in);
    case RuleType::CELL:
        return _extract_cell(doc, rule.table_index, rule.row, rule.column);
    case RuleType::ROW:
        return _extract_row(doc, rule.table_index, rule.row);
    case RuleType::TABLE: {
        // A TABLE rule always yields a table record, even an empty one.
        TableRecord table;
        if (rule.table_indices && !rule.table_indices->isEmpty()) {
            table.data = _extract_merged_tables(doc, *rule.table_indices);
        } else {
            table.data = _extract_table(doc, rule.table_index);
        }
        return table;
    }
    case RuleType::PLACEHOLDER:
        return _extract_placeholder(doc, rule);
    case RuleType::IMAGE:
        if (std::optional<ImageRecord> image = _extract_image(doc, rule)) {
            return std::move(*image);
        }
        return std::monostate{};
    case RuleType::CONTENT_CONTROL:
        return _extract_content_control(doc, rule.keyword, rule.search_in);
    }
    return QString(); // a type none of the nine
}

} // namespace velmora
