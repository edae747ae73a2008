#pragma once
// Rules evaluated on a loaded document. Stateless, and safe to call on several threads at once,
// on the same document too: a document's content never changes.

#include <QList>

#include "word_document.h"
#include "extract_types.h"

namespace velmora {

// What `rule` takes from `doc`: a text, a row, a table, a picture, or nothing.
ExtractContent extract_by_rule(const WordDocument& doc, const ExtractRule& rule);

// Every rule on `doc`, one result per rule in the rules' order.
QList<ExtractResult> evaluate(const WordDocument& doc, const QList<ExtractRule>& rules);

} // namespace velmora
