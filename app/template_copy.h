#pragma once
// The copy of a user's document that "创建模板" prepares as a template, so that turning its
// content into placeholders never touches the original, and the place it is proposed to go: out
// of the folders being read, where a folder walk would take it for one more report.

#include <QString>
#include <QStringList>

#include "result.h"

namespace velmora {

// Where to propose saving the copy of `document`: "{name}_模板.docx" (the document's own suffix),
// or the first free name of "{name}_模板 (2).docx", "{name}_模板 (3).docx" …, in the first of
// `folders` (the output folder first, say) that holds none of `read_paths` at any depth; in the
// last of them when all do.
QString proposed_template_path(const QString& document, const QStringList& folders,
                               const QStringList& read_paths);

// Copies `document` to `target`, replacing a file there (the caller has asked), never the
// document itself; the copy can be written even where the original is read-only. Gives the
// copy's path.
Result<QString> copy_as_template(const QString& document, const QString& target);

} // namespace velmora
