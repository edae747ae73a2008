#pragma once
// What the rule editor's fields hold, and the rule they make: a function each way, so that the
// editor only moves values between its fields and an entry.

#include <optional>

#include <QString>

#include "extract_types.h"
#include "rule_types_ui.h"

namespace velmora {

struct RuleEntry {
    RuleType type = RuleType::KEYWORD_AFTER;
    QString name;
    QString keyword1; // the keyword, or the form field's tag or title
    QString keyword2;
    SearchIn search_in = SearchIn::BODY;
    QString tables = QStringLiteral("1"); // "1", "1,2,3", "1-3", as typed
    int row = 1;
    int column = 1;
    PictureMode picture_mode = PictureMode::BY_NUMBER;
    int picture = 0;
    int picture_table = 1;
    int picture_row = 1;
    int picture_column = 1;
};

// The rule the entry makes: its name trimmed, the fields its type reads (keywords as typed);
// nothing when the name is empty.
std::optional<ExtractRule> rule_of_entry(const RuleEntry& entry);

// `entry` with the rule's type and the fields that type reads, so that rule_of_entry gives the
// rule back; the other fields keep their values. Nothing for a placeholder rule, which the
// editor does not offer.
std::optional<RuleEntry> entry_of_rule(const ExtractRule& rule, RuleEntry entry);

} // namespace velmora
