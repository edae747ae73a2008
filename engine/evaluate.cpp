// Rule evaluation: each rule routed by its type to the operation that serves it.

#include "evaluate.h"

#include "extraction.h"

namespace velmora {

ExtractContent evaluate_rule(const Document& doc, const ExtractRule& rule) {
    using namespace extraction;
    switch (rule.type) {
    case RuleType::KEYWORD_AFTER:
        return keyword_after(doc, rule.keyword, rule.search_in);
    case RuleType::KEYWORD_BETWEEN:
        return keyword_between(doc, rule.keyword, rule.keyword2, rule.search_in);
    case RuleType::PARAGRAPH:
        return paragraph_containing(doc, rule.keyword, rule.search_in);
    case RuleType::CELL:
        return cell_text(doc, rule.table_index, rule.row, rule.column);
    case RuleType::ROW:
        return row_cells(doc, rule.table_index, rule.row);
    case RuleType::TABLE:
        // A TABLE rule always yields a table record, even an empty one.
        if (rule.table_indices && !rule.table_indices->isEmpty()) {
            return TableRecord{merged_tables(doc, *rule.table_indices)};
        }
        return TableRecord{table_cells(doc, rule.table_index)};
    case RuleType::PLACEHOLDER:
        return placeholder_text(doc, rule);
    case RuleType::IMAGE:
        if (std::optional<ImageRecord> image = rule_image(doc, rule)) {
            return std::move(*image);
        }
        return std::monostate{};
    case RuleType::CONTENT_CONTROL:
        return content_control(doc, rule.keyword, rule.search_in);
    }
    return QString(); // a type none of the nine
}

QList<ExtractResult> evaluate(const Document& doc, const QList<ExtractRule>& rules) {
    QList<ExtractResult> results;
    results.reserve(rules.size());
    for (const ExtractRule& rule : rules) {
        results << make_result(doc.path(), doc.file_name(), rule, evaluate_rule(doc, rule));
    }
    return results;
}

} // namespace velmora
