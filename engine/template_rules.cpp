#include "template_rules.h"

#include <vector>

#include <QFileInfo>

#include "docx_reader.h"
#include "legacy_source.h"
#include "load_errors.h"
#include "open_document.h"
#include "placeholders.h"
#include "text_util.h"

namespace velmora {
namespace {

// The rule a placeholder names, before its place is set: a picture rule (numbered in the order
// of its kind) when its name speaks of a picture, else a placeholder rule.
ExtractRule placeholder_rule(const QString& name, int* image_counter) {
    ExtractRule rule;
    rule.name = name;
    if (is_image_placeholder(name)) {
        rule.type = RuleType::IMAGE;
        rule.image_index = (*image_counter)++;
    } else {
        rule.type = RuleType::PLACEHOLDER;
    }
    return rule;
}

QList<ExtractRule> rules_of(const docx::Document& doc) {
    QList<ExtractRule> rules;
    int image_counter = 0;
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const QString marker = paragraph_marker(static_cast<int>(i));
        for (const QString& name : find_placeholders(text::to_qstring(doc.paragraphs[i].text))) {
            ExtractRule rule = placeholder_rule(name, &image_counter);
            rule.keyword = marker;
            rules.append(rule);
        }
    }

    image_counter = 0;
    for (std::size_t t = 0; t < doc.tables.size(); ++t) {
        const docx::Table& table = doc.tables[t];
        // A merged cell is listed at several positions; its placeholders give one rule each,
        // at the first position the walk meets.
        std::vector<bool> seen(table.cells.size(), false);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
                const std::uint32_t id = table.rows[r][c];
                if (seen[id]) {
                    continue;
                }
                seen[id] = true;
                for (const QString& name :
                     find_placeholders(text::to_qstring(table.cells[id].text))) {
                    ExtractRule rule = placeholder_rule(name, &image_counter);
                    rule.table_index = static_cast<int>(t + 1);
                    rule.row = static_cast<int>(r + 1);
                    rule.column = static_cast<int>(c + 1);
                    rules.append(rule);
                }
            }
        }
    }
    return rules;
}

} // namespace

Result<QList<ExtractRule>> load_template(const QString& path, const LegacyOptions& legacy) {
    if (!QFileInfo::exists(path)) {
        return Error{ErrorKind::NotFound, QStringLiteral("模板文件不存在: %1").arg(path)};
    }
    // A template saved as an old .doc is converted like any document; without this the
    // message would ask for LibreOffice even where it is installed.
    const FilePath file = FilePath::from_text(path);
    const Result<WordDocument> opened = open_document(file, LegacySource(legacy));
    if (!opened) {
        return cannot_open(file, opened.error()).error;
    }
    return rules_of(opened->content());
}

} // namespace velmora
