#pragma once
// Template mode's row: the template in use, "选择模板", which makes its placeholders the rules,
// and "创建模板", which prepares a copy of a document to put placeholders in.

#include <QString>
#include <QWidget>

#include "extract_types.h"
#include "field_drop.h"
#include "result.h"
#include "ui_style.h"

class QLineEdit;

namespace velmora {

class Prompts;
class RunControl;
class Session;

class TemplateRow : public QWidget, public FieldDrop {
    Q_OBJECT

public:
    TemplateRow(Session& session, Prompts& prompts, RunControl& runs, QWidget* parent = nullptr);

    // The template field takes a drag of one Word file, as choosing it would.
    QString field_takes(const QObject* field, const QMimeData& dragged) const override;
    void take_dropped(const QString& path) override;

public slots:
    void select_template();
    // Makes `path` the template and its placeholders the rules, as choosing it in the dialog
    // does.
    void choose_template(const QString& path);
    // A copy of the document at `row` of the session (the one the user points at) becomes the
    // template, to be edited by the user. The save dialog proposes it in `output_folder`
    // unless documents are read from there (then the documents folder, else the home folder).
    void create_template(int row, const QString& output_folder = QString());

signals:
    // "创建模板" was clicked; the window answers with create_template for the document the file
    // list points at.
    void create_clicked();
    void says(const QString& text, velmora::Tone tone);

private:
    // Reads the rules of the session's template in the background, then asks before they
    // replace the rules. When the user cancels the reading or keeps the rules, `before` is the
    // template again. A failure is reported.
    void load_template_rules(const QString& before);
    // After a template was read: asks before its rules replace the session's, and reports.
    // False when the user kept the rules.
    bool use_template_rules(const Result<QList<ExtractRule>>& reading);

    Session& session_;
    Prompts& prompts_;
    RunControl& runs_;
    QLineEdit* path_field_ = nullptr;
};

} // namespace velmora
