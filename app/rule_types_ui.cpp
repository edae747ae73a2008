#include "rule_types_ui.h"

namespace velmora {

const std::vector<RuleTypeChoice>& rule_type_choices() {
    static const std::vector<RuleTypeChoice> choices = {
        {QStringLiteral("提取关键词后内容"), RuleType::KEYWORD_AFTER},
        {QStringLiteral("提取两个关键词之间"), RuleType::KEYWORD_BETWEEN},
        {QStringLiteral("提取整段"), RuleType::PARAGRAPH},
        {QStringLiteral("提取表格单元格"), RuleType::CELL},
        {QStringLiteral("提取表格整行"), RuleType::ROW},
        {QStringLiteral("提取整个表格"), RuleType::TABLE},
        {QStringLiteral("提取图片"), RuleType::IMAGE},
        {QStringLiteral("提取内容控件"), RuleType::CONTENT_CONTROL},
    };
    return choices;
}

} // namespace velmora
