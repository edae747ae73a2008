#pragma once
// What one session of the window works on: the documents, the rules, the results of the last
// run, the template and the mode. The panels change it through its operations and follow it
// through its signals; nothing here knows a widget.

#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "extract_types.h"
#include "document_set.h"

namespace velmora {

class Session : public QObject {
    Q_OBJECT

public:
    // Which part of the rule panel shows: the rule editor, or the template row. Preview,
    // extraction and export run the current rules in either.
    enum class Mode { Custom, Template };

    explicit Session(QObject* parent = nullptr);

    // The documents, in the order they are processed; the first is the one Preview takes.
    const DocumentSet& document_set() const { return documents_; }
    const std::vector<WordDocument>& documents() const { return documents_.documents(); }
    bool has_documents() const { return !documents_.empty(); }
    QStringList document_paths() const;
    // A set loaded from this one with more documents (see session_work.h) takes its place.
    void replace_documents(DocumentSet documents);
    // Rows as the file list shows them: the documents, then the files that could not be read
    // (document_set().errors()). Rows out of range are passed over.
    void remove_documents(QList<int> rows);
    void clear_documents();

    const QList<ExtractRule>& rules() const { return rules_; }
    void set_rules(const QList<ExtractRule>& rules);
    void add_rule(const ExtractRule& rule);
    // False, with nothing changed, for a row out of range or a move past either end.
    bool remove_rule(int row);
    bool move_rule(int row, int by);
    void clear_rules();

    // The results of the last preview or extraction; new results are up to date.
    const QList<ExtractResult>& results() const { return results_; }
    void set_results(QList<ExtractResult> results);
    // The documents or the rules changed after the run that gave the results.
    bool results_stale() const { return results_stale_; }

    // Empty while no template has been chosen.
    const QString& template_path() const { return template_path_; }
    void set_template_path(const QString& path);

    Mode mode() const { return mode_; }
    void set_mode(Mode mode);

signals:
    void documents_changed();
    void rules_changed();
    void results_changed();
    void template_path_changed(const QString& path);
    void mode_changed(velmora::Session::Mode mode);
    // After documents_changed or rules_changed: results of an earlier run are out of date now.
    void inputs_changed();

private:
    void note_inputs_changed();

    DocumentSet documents_;
    QList<ExtractRule> rules_;
    QList<ExtractResult> results_;
    bool results_stale_ = false;
    QString template_path_;
    Mode mode_ = Mode::Custom;
};

} // namespace velmora
