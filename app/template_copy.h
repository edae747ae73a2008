#pragma once
// The copy of a user's document that "创建模板" prepares as a template, so that turning its
// content into placeholders never touches the original.

#include <QString>

#include "result.h"

namespace velmora {

// Copies `document` beside itself as "{name}_模板.docx" (the document's own suffix), or under
// the first free name of "{name}_模板 (2).docx", "{name}_模板 (3).docx" …; the copy can be
// written even where the original is read-only. Gives the copy's path.
Result<QString> copy_as_template(const QString& document);

} // namespace velmora
