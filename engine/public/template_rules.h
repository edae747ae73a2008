#pragma once
// A template document, in which each place to extract holds a [placeholder], turned into rules
// that take the paragraph or table cell at the same position in every document.

#include <QList>
#include <QString>

#include "extract_types.h"
#include "legacy_doc.h"
#include "result.h"

namespace velmora {

// The template's rules: one per placeholder, its paragraphs' first in body order, then its
// tables' cell by cell; a placeholder whose name speaks of a picture makes a picture rule. A
// template saved as an old .doc is converted as documents are (`legacy`: time limit, cancel).
// Every failure's text names the template.
Result<QList<ExtractRule>> load_template(const QString& path, const LegacyOptions& legacy = {});

} // namespace velmora
