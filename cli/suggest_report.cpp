/*
 * Turns a suggestion's outcome into display lines, odd documents first, then the rules in their
 * order, then a closing line, so the list is never empty.
 */
#include "suggest_report.h"

#include "suggest_rules.h"

namespace velmora::cli {

QStringList suggest_report_lines(const SuggestOutcome& outcome) {
    QStringList lines;
    for (const OddDocument& odd : outcome.odd) {
        lines << QStringLiteral("未用于识别（%1）: %2").arg(odd.reason, odd.path);
    }
    for (int i = 0; i < outcome.rules.size(); ++i) {
        const SuggestedRule& s = outcome.rules.at(i);
        QStringList values;
        for (const ExtractContent& value : s.first_values) {
            values << value_summary(value);
        }
        // The four texts go in through one arg() call, which does not rescan what it inserts: a
        // rule named "A%4" keeps its "%4", where chained calls would fill it.
        lines << QStringLiteral("规则 %1: %2 (%3, %4): %5")
                     .arg(i + 1)
                     .arg(s.rule.name, rule_type_label(s.rule.type), rule_place_text(s.rule),
                          values.join(QStringLiteral(" | ")));
    }
    if (outcome.rules.isEmpty()) {
        lines << QStringLiteral("没有找到在文档之间变化、且有固定标签的内容");
    } else {
        lines << QStringLiteral("共 %1 条规则，由 %2 份文档中格式相同的 %3 份识别")
                     .arg(outcome.rules.size())
                     .arg(outcome.sampled)
                     .arg(outcome.fitting);
    }
    return lines;
}

} // namespace velmora::cli
