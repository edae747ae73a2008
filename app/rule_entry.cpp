/*
 * Turns what the editor's fields hold into a rule and back, with a switch on the rule's type in
 * each direction. Going out, a rule gets only the fields its type reads, and the rest stay as a
 * new ExtractRule has them. Coming back, the same fields are written over the entry passed in. The
 * two switches mirror each other: a field added to one needs its line in the other, or a rule
 * loses it on the way through the editor.
 */
#include "rule_entry.h"

#include <QStringList>

#include "table_indices.h"
#include "text_util.h"

namespace velmora {

std::optional<ExtractRule> rule_of_entry(const RuleEntry& entry) {
    ExtractRule rule;
    rule.name = text::trim(entry.name);
    if (rule.name.isEmpty()) {
        return std::nullopt;
    }
    rule.type = entry.type;
    if (reads_search_in(rule.type)) {
        rule.search_in = entry.search_in;
    }
    switch (rule.type) {
    case RuleType::KEYWORD_AFTER:
    case RuleType::PARAGRAPH:
    case RuleType::CONTENT_CONTROL:
        rule.keyword = entry.keyword1;
        break;
    case RuleType::KEYWORD_BETWEEN:
        rule.keyword = entry.keyword1;
        rule.keyword2 = entry.keyword2;
        break;
    case RuleType::CELL:
        rule.table_index = parse_table_indices(entry.tables).second;
        rule.row = entry.row;
        rule.column = entry.column;
        break;
    case RuleType::ROW:
        rule.table_index = parse_table_indices(entry.tables).second;
        rule.row = entry.row;
        break;
    case RuleType::TABLE: {
        const auto [numbers, first] = parse_table_indices(entry.tables);
        rule.table_index = first;
        // A single number is carried by table_index alone; the list is set only for two or more,
        // and entry_of_rule prefers it when it holds any.
        if (numbers.size() > 1) {
            rule.table_indices = numbers;
        }
        break;
    }
    case RuleType::IMAGE:
        // Only one of column and image_index gets set, and the presence of column is what later
        // tells entry_of_rule which mode to choose.
        if (entry.picture_mode == PictureMode::BY_POSITION) {
            rule.table_index = entry.picture_table;
            rule.row = entry.picture_row;
            rule.column = entry.picture_column;
        } else {
            rule.image_index = entry.picture;
        }
        break;
    case RuleType::PLACEHOLDER:
        break; // only templates make placeholder rules
    }
    return rule;
}

std::optional<RuleEntry> entry_of_rule(const ExtractRule& rule, RuleEntry entry) {
    if (!rule_type_position(rule.type)) {
        return std::nullopt;
    }
    entry.type = rule.type;
    entry.name = rule.name;
    if (reads_search_in(rule.type)) {
        entry.search_in = rule.search_in;
    }
    switch (rule.type) {
    case RuleType::KEYWORD_AFTER:
    case RuleType::PARAGRAPH:
    case RuleType::CONTENT_CONTROL:
        entry.keyword1 = rule.keyword;
        break;
    case RuleType::KEYWORD_BETWEEN:
        entry.keyword1 = rule.keyword;
        entry.keyword2 = rule.keyword2;
        break;
    case RuleType::CELL:
    case RuleType::ROW:
    case RuleType::TABLE: {
        QStringList numbers;
        // A table rule with the list 1, 2, 3 gives "1,2,3"; without a list, or with an empty one,
        // table_index 2 gives "2". Cell and row rules go by table_index alone.
        if (rule.type == RuleType::TABLE && rule.table_indices) {
            for (int n : *rule.table_indices) {
                numbers << QString::number(n);
            }
        }
        entry.tables =
            numbers.isEmpty() ? QString::number(rule.table_index) : numbers.join(QLatin1Char(','));
        if (rule.type != RuleType::TABLE) {
            entry.row = rule.row;
        }
        if (rule.type == RuleType::CELL && rule.column) {
            entry.column = *rule.column;
        }
        break;
    }
    case RuleType::IMAGE:
        // The cell wins over the number, as in extraction.
        if (rule.column) {
            entry.picture_mode = PictureMode::BY_POSITION;
            entry.picture_table = rule.table_index;
            entry.picture_row = rule.row;
            entry.picture_column = *rule.column;
        } else {
            entry.picture_mode = PictureMode::BY_NUMBER;
            // With neither a cell nor a number in the rule, the entry keeps its own picture
            // number.
            if (rule.image_index) {
                entry.picture = *rule.image_index;
            }
        }
        break;
    case RuleType::PLACEHOLDER:
        break; // not offered, refused above
    }
    return entry;
}

} // namespace velmora
