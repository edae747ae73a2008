// How a proposal is shown in the window's list and on velmora-cli's lines: where its rule looks
// and, in short, what it gave.

#include "document_outline.h"
#include "suggest_rules.h"
#include "text_util.h"

namespace velmora {
namespace {

// The range as the rule editor's "查找范围" names it.
QString range_text(SearchIn where) {
    // BODY leaves the switch so that the last return serves it, and every path ends in a text.
    switch (where) {
    case SearchIn::HEADERS_FOOTERS:
        return QStringLiteral("页眉页脚");
    case SearchIn::TEXT_BOXES:
        return QStringLiteral("文本框");
    case SearchIn::ALL:
        return QStringLiteral("全部");
    case SearchIn::BODY:
        break;
    }
    return QStringLiteral("正文");
}

QString quoted(const QString& keyword) {
    return QStringLiteral("“%1”").arg(text::shortened(keyword, 20));
}

} // namespace

// Rules that search for a keyword or name build up a text and leave the switch, so that their
// range can be added at the end. Rules that name a table position or a picture return at once, so
// search_in plays no part in their text.
QString rule_place_text(const ExtractRule& rule) {
    QString place;
    switch (rule.type) {
    case RuleType::KEYWORD_AFTER:
        place = quoted(rule.keyword) + QStringLiteral("之后");
        break;
    case RuleType::KEYWORD_BETWEEN:
        place = quoted(rule.keyword) + QStringLiteral("与") + quoted(rule.keyword2) +
                QStringLiteral("之间");
        break;
    case RuleType::PARAGRAPH:
        place = quoted(rule.keyword) + QStringLiteral("之下");
        break;
    case RuleType::CONTENT_CONTROL:
        place = QStringLiteral("控件") + quoted(rule.keyword);
        break;
    case RuleType::PLACEHOLDER:
        place = quoted(rule.keyword);
        break;
    case RuleType::CELL:
        return position_text({rule.table_index, rule.row, rule.column.value_or(0)});
    case RuleType::ROW:
        return QStringLiteral("表格%1 第%2行").arg(rule.table_index).arg(rule.row);
    case RuleType::TABLE:
        return QStringLiteral("表格%1").arg(rule.table_index);
    case RuleType::IMAGE:
        // Tests whether a column is set, not its value, so column 0 still names a cell; without
        // one the picture's ordinal is shown.
        if (rule.column) {
            return position_text({rule.table_index, rule.row, *rule.column});
        }
        return QStringLiteral("图片 %1").arg(rule.image_index.value_or(0));
    }
    // The body goes unsaid: a KEYWORD_AFTER rule for "检查人：" gets " (文本框)" at its end only when it
    // searches the text boxes.
    if (rule.search_in != SearchIn::BODY) {
        place += QStringLiteral(" (%1)").arg(range_text(rule.search_in));
    }
    return place;
}

// std::visit calls the overload for the type the content holds; the limit travels in the struct
// because the visitor is passed nothing but that value.
QString value_summary(const ExtractContent& content, int max_characters) {
    struct Summary {
        int max;
        QString operator()(std::monostate) const { return QStringLiteral("[无]"); }
        QString operator()(const QString& text) const {
            if (text.isEmpty()) {
                return QStringLiteral("[空]");
            }
            QString line = text;
            // Each line break or tab becomes one space, so the summary stays on a single line.
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            line.replace(QLatin1Char('\t'), QLatin1Char(' '));
            return text::shortened(line, max);
        }
        QString operator()(const QStringList& row) const {
            return text::shortened(display_text(ExtractContent(row)), max);
        }
        QString operator()(const TableRecord& table) const {
            return QStringLiteral("[表格 %1 行]").arg(table.data.size());
        }
        QString operator()(const ImageRecord& image) const {
            // Rounds up, so 1 byte shows as 1 KB and 1025 bytes as (1025 + 1023) / 1024 = 2; only
            // an image without data shows 0.
            return QStringLiteral("[图片 %1 KB]").arg((image.data.size() + 1023) / 1024);
        }
    };
    return std::visit(Summary{max_characters}, content);
}

} // namespace velmora
