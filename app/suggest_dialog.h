#pragma once
// "自动识别": the rules found from the documents, one row each with a tick box (ticked), its
// name (editable), type, position and its values on the first three documents. The ticked
// rules, with their names as edited, are what "添加所选规则" takes; "取消" takes none.

#include <QDialog>
#include <QList>
#include <QStringList>

#include "extract_types.h"
#include "suggest_rules.h"

class QPushButton;
class QTableWidget;

namespace velmora {

class SuggestDialog : public QDialog {
    Q_OBJECT

public:
    // `first_documents`: the file names of the documents the values come from, in order.
    SuggestDialog(const SuggestOutcome& outcome, const QStringList& first_documents,
                  QWidget* parent = nullptr);

    // The ticked rules in the list's order, each named as its row now says (a name emptied
    // keeps the one proposed).
    QList<ExtractRule> chosen_rules() const;

private:
    void show_add_enabled();

    QList<ExtractRule> rules_;
    QTableWidget* table_ = nullptr; // "suggested_rules"
    QPushButton* add_button_ = nullptr;
};

} // namespace velmora
