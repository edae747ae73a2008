#pragma once
// What a drag carries that the file list can take: Word files and folders on this computer.

#include <QStringList>

class QMimeData;

namespace velmora {

// A name the file dialog's "Word文档" filter shows: ending in .docx or .doc, in any case.
bool has_word_name(const QString& path);

// Whether at least one dragged item is a Word file or a folder on this computer. Asked on
// every move of a drag, so it stops at the first such item.
bool carries_documents(const QMimeData& data);

// The local paths of the dragged items that are folders or Word files, in the order dragged.
// Web addresses, other files and items that no longer exist are left out.
QStringList dropped_paths(const QMimeData& data);

// The one item of a drag that carries a single Word file, or a single folder, on this
// computer; the empty text for any other drag.
QString dropped_word_file(const QMimeData& data);
QString dropped_folder(const QMimeData& data);

} // namespace velmora
