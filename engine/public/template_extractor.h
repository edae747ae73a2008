#pragma once
// Turns a template document, in which each place to extract holds a [placeholder], into rules
// that take the paragraph or table cell at the same position in every document.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "extract_types.h"
#include "legacy_doc.h"

namespace velmora {

class TemplateExtractor {
public:
    // Words that make a placeholder an image placeholder, matched in its lower-cased name.
    static const QStringList IMAGE_KEYWORDS;

    QList<ExtractRule> rules;
    QString template_file;
    // How a template saved as an old .doc is converted (time limit, a cancel that ends it).
    LegacyOptions legacy;
    // What a placeholder is; the scan below follows it without running a regex per text.
    const QRegularExpression placeholder_pattern{QStringLiteral("\\[([^\\]]+)\\]")};

    // Parses the template; on failure gives false with the failure's text, `rules` left empty.
    bool load_template(const QString& template_path, QString* error);

    static bool _is_image_placeholder(const QString& placeholder);
    // The placeholder names in a text, left to right, not overlapping.
    static QStringList find_placeholders(const QString& text);
};

} // namespace velmora
