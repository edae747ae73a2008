#pragma once
// The folder walk: every Word document under a folder, and a line for everything on the way
// that cannot be added.

#include <optional>
#include <vector>

#include <QSet>
#include <QString>

#include "document_set.h"
#include "file_path.h"

namespace velmora {

// One step of adding, in the set's order: a file to open, or the line that stands in the
// file's or folder's place when it cannot be added.
struct LoadEntry {
    FilePath path;
    std::optional<LoadError> error; // when set, nothing is opened and this is reported
};

// Whether a path ends in .docx or .doc, in any case.
bool has_word_suffix(const QString& path);

// Appends `folder`'s documents in natural name order (natural_order.h), then each subfolder's
// the same way, subfolders in that order too, depth first: folder by folder, as a file manager
// shows them. A linked folder is walked like any other, once: a folder met again
// (through a second link, or a link to a folder above it) is not walked again, its documents
// being there already. A folder that cannot be listed, a link that cannot be followed and a
// folder too deep each give a line naming it. `walked` holds the folders walked so far.
void walk_folder(const FilePath& folder, std::vector<LoadEntry>& entries, QSet<QByteArray>& walked);

} // namespace velmora
