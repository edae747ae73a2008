/*
 * Holds the session's state and announces each change to it. An operation on documents or rules
 * first changes the data, then emits the signal for that list, then calls note_inputs_changed,
 * which marks existing results as out of date and emits inputs_changed. Storing new results clears
 * that mark. Calls that would change nothing mostly return before any signal, but replacing the
 * documents or setting the rules always announces a change.
 */
#include "session.h"

#include <algorithm>
#include <utility>

namespace velmora {

Session::Session(QObject* parent)
    : QObject(parent) {}

QStringList Session::document_paths() const {
    QStringList paths;
    for (const WordDocument& doc : documents_.documents()) {
        paths << doc.path();
    }
    return paths;
}

void Session::replace_documents(DocumentSet documents) {
    documents_ = std::move(documents);
    emit documents_changed();
    note_inputs_changed();
}

// Rows past the documents stand for failed files: with three documents and two failed files, row 4
// is the second failed file.
void Session::remove_documents(QList<int> rows) {
    // From the last row up, so that each row still names the document it named.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A row given twice would otherwise remove its neighbour too, which has moved into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool removed = false;
    bool removed_document = false; // a failed file taken off leaves the results as they are
    // Taken once, before the loop: rows run downwards, so every failed file is taken off before
    // the first document goes and shifts the boundary.
    const int count = static_cast<int>(documents_.size());
    for (const int row : rows) {
        if (row >= count && row - count < documents_.errors().size()) {
            documents_.remove_error(row - count);
            removed = true;
        } else if (row >= 0 && row < count) {
            documents_.remove(static_cast<std::size_t>(row));
            removed = removed_document = true;
        }
    }
    // One signal for the whole batch, sent when all rows are gone, so listeners never see a
    // half-finished removal.
    if (removed) {
        emit documents_changed();
    }
    if (removed_document) {
        note_inputs_changed();
    }
}

void Session::clear_documents() {
    // A list that holds only failed files still counts as something to clear.
    if (documents_.empty() && documents_.errors().isEmpty()) {
        return;
    }
    documents_.clear();
    emit documents_changed();
    note_inputs_changed();
}

// The new list is not compared with the old one, so setting equal rules also marks the results as
// out of date.
void Session::set_rules(const QList<ExtractRule>& rules) {
    rules_ = rules;
    emit rules_changed();
    note_inputs_changed();
}

void Session::add_rule(const ExtractRule& rule) {
    rules_.append(rule);
    emit rules_changed();
    note_inputs_changed();
}

bool Session::remove_rule(int row) {
    if (row < 0 || row >= rules_.size()) {
        return false;
    }
    rules_.removeAt(row);
    emit rules_changed();
    note_inputs_changed();
    return true;
}

// The target is the row's final index: row 2 moved by -1 ends at row 1, and the rule that was
// there goes to row 2.
bool Session::move_rule(int row, int by) {
    const int to = row + by;
    if (row < 0 || row >= rules_.size() || to < 0 || to >= rules_.size() || by == 0) {
        return false;
    }
    rules_.move(row, to);
    emit rules_changed();
    note_inputs_changed();
    return true;
}

void Session::clear_rules() {
    if (rules_.isEmpty()) {
        return;
    }
    rules_.clear();
    emit rules_changed();
    note_inputs_changed();
}

void Session::set_results(QList<ExtractResult> results) {
    results_ = std::move(results);
    // Cleared before the signal, so that a listener asking results_stale() gets the new answer.
    results_stale_ = false;
    emit results_changed();
}

void Session::set_template_path(const QString& path) {
    if (path == template_path_) {
        return;
    }
    template_path_ = path;
    emit template_path_changed(template_path_);
}

void Session::set_mode(Mode mode) {
    if (mode == mode_) {
        return;
    }
    mode_ = mode;
    emit mode_changed(mode_);
}

// The signal goes out even when there are no results to mark.
void Session::note_inputs_changed() {
    // Nothing can be out of date before the first run.
    if (!results_.isEmpty()) {
        results_stale_ = true;
    }
    emit inputs_changed();
}

} // namespace velmora
