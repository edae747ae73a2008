// Rule evaluation: each rule routed by its type to the operation that serves it.

#include "evaluate.h"

#include "extraction.h"

namespace velmora {

ExtractContent extract_by_rule(const WordDocument& doc, const ExtractRule& rule) {
    using namespace extraction;
    switch (rule.type) {
    case RuleType::KEYWORD_AFTER:
        return _extract_keyword_after(doc, rule.keyword, rule.search_in);
    case RuleType::KEYWORD_BETWEEN:
        return _extract_keyword_between(doc, rule.keyword, rule.keyword2, rule.search_in);
    case RuleType::PARAGRAPH:
        return _extract_paragraph_containing(doc, rule.keyword, rule.search_in);
    case RuleType::CELL:
        return _extract_cell(doc, rule.table_index, rule.row, rule.column);
    case RuleType::ROW:
        return _extract_row(doc, rule.table_index, rule.row);
    case RuleType::TABLE:
        // A TABLE rule always yields a table record, even an empty one.
        if (rule.table_indices && !rule.table_indices->isEmpty()) {
            return TableRecord{_extract_merged_tables(doc, *rule.table_indices)};
        }
        return TableRecord{_extract_table(doc, rule.table_index)};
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

QList<ExtractResult> evaluate(const WordDocument& doc, const QList<ExtractRule>& rules) {
    QList<ExtractResult> results;
    results.reserve(rules.size());
    for (const ExtractRule& rule : rules) {
        results << make_result(doc.path(), doc.file_name(), rule, extract_by_rule(doc, rule));
        results.last().native_path = doc.native_path();
    }
    return results;
}

} // namespace velmora
