#include "template_extractor.h"

#include <vector>

#include <QFileInfo>

#include "docx_reader.h"
#include "text_util.h"
#include "word_processor.h"

namespace velmora {

const QStringList TemplateExtractor::IMAGE_KEYWORDS = {
    QStringLiteral("图片"),  QStringLiteral("照片"),  QStringLiteral("效果图"),
    QStringLiteral("image"), QStringLiteral("photo"), QStringLiteral("pic"),
    QStringLiteral("img")};

bool TemplateExtractor::_is_image_placeholder(const QString& placeholder) {
    const QString lower = placeholder.toLower();
    for (const QString& word : IMAGE_KEYWORDS) {
        if (lower.contains(word)) {
            return true;
        }
    }
    return false;
}

QStringList TemplateExtractor::find_placeholders(const QString& text) {
    QStringList names;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (text.at(i) == QLatin1Char('[')) {
            const int close = text.indexOf(QLatin1Char(']'), i + 1);
            if (close > i + 1) {
                names << text.mid(i + 1, close - i - 1);
                i = close + 1;
                continue;
            }
        }
        ++i;
    }
    return names;
}

namespace {

// The rule a placeholder names, before its place is set: a picture rule (numbered in the order
// of its kind) when its name speaks of a picture, else a placeholder rule.
ExtractRule placeholder_rule(const QString& name, int* image_counter) {
    ExtractRule rule;
    rule.name = name;
    if (TemplateExtractor::_is_image_placeholder(name)) {
        rule.type = RuleType::IMAGE;
        rule.image_index = (*image_counter)++;
    } else {
        rule.type = RuleType::PLACEHOLDER;
    }
    return rule;
}

} // namespace

bool TemplateExtractor::load_template(const QString& template_path, QString* error) {
    template_file = template_path;
    rules.clear();
    if (!QFileInfo::exists(template_path)) {
        *error = QStringLiteral("模板文件不存在: %1").arg(template_path);
        return false;
    }
    // A template saved as an old .doc is converted like any document; without this the
    // message would ask for LibreOffice even where it is installed.
    std::optional<WordDocument> opened =
        open_word_document(FilePath::from_text(template_path), error, LegacySource(legacy));
    if (!opened || !opened->doc) {
        if (opened) {
            *error = QStringLiteral("模板文件不存在: %1").arg(template_path);
        }
        return false;
    }
    const docx::Document& doc = *opened->doc;

    int image_counter = 0;
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const QString marker = QStringLiteral("段落_%1").arg(i);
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
    return true;
}

} // namespace velmora
