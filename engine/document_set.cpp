/*
 * Keeps the loaded documents together with the errors of paths that failed, holding at most one
 * error for a path. The native paths mirror the documents, so that loading can skip a file already
 * held; adding, removing and clearing must change both.
 */
#include "document_set.h"

#include <algorithm>

namespace velmora {

AddOutcome DocumentSet::add(const QList<FilePath>& paths, const LoadOptions& options) {
    AddOutcome outcome = load_documents(
        paths, options,
        [this](const QByteArray& native_path) { return native_paths_.contains(native_path); },
        [this](WordDocument&& document) {
            // Both paths are read before the document is moved into the list.
            native_paths_.insert(document.native_path());
            forget_error(document.path());
            documents_.push_back(std::move(document));
        });
    for (const LoadError& error : outcome.errors) {
        // A path that fails again replaces its earlier error.
        forget_error(error.path);
        errors_ << error;
    }
    return outcome;
}

void DocumentSet::forget_error(const QString& path) {
    errors_.erase(std::remove_if(errors_.begin(), errors_.end(),
                                 [&](const LoadError& e) { return e.path == path; }),
                  errors_.end());
}

const WordDocument* DocumentSet::find(const QString& path) const {
    for (const WordDocument& d : documents_) {
        if (d.path() == path) {
            return &d;
        }
    }
    return nullptr;
}

void DocumentSet::remove(std::size_t index) {
    if (index >= documents_.size()) {
        return;
    }
    // The path is dropped while the document still exists to supply it; the file can then be added
    // again.
    native_paths_.remove(documents_[index].native_path());
    documents_.erase(documents_.begin() + static_cast<std::ptrdiff_t>(index));
}

void DocumentSet::remove_error(int index) {
    if (index >= 0 && index < errors_.size()) {
        errors_.removeAt(index);
    }
}

void DocumentSet::clear() {
    documents_.clear();
    native_paths_.clear();
    errors_.clear();
}

} // namespace velmora
