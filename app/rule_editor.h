#pragma once
// The rule editor of custom mode: the type, the name and the fields that the chosen type reads
// (the others hidden, labels with their fields), and "+ 新建规则", which adds the rule they make
// to the session's rules.

#include <optional>

#include <QWidget>

#include "rule_entry.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velmora {

class Prompts;
class Session;

class RuleEditor : public QWidget {
    Q_OBJECT

public:
    RuleEditor(Session& session, Prompts& prompts, QWidget* parent = nullptr);

    // What the fields hold, and filling them as the user would (numbers within their ranges).
    RuleEntry entry() const;
    void set_entry(const RuleEntry& entry);

public slots:
    // Adds the rule the fields make, then empties the name and both keywords; every other field
    // keeps its value. A missing name is asked for.
    void add_rule();
    // Fills the editor with the rule's type and the fields that type reads, so that adding
    // gives the rule back; the other fields keep their values. A placeholder rule, which the
    // editor does not offer, leaves the editor as it was: false.
    bool fill(const ExtractRule& rule);

protected:
    bool event(QEvent* event) override;

private:
    QGridLayout* create_fields();
    // Shows exactly the fields that the chosen type (and picture mode) reads.
    void show_fields();
    void show_fields_of(std::optional<RuleType> type, std::optional<PictureMode> picture_mode);
    void reserve_tallest_fields();

    Session& session_;
    Prompts& prompts_;
    QWidget* fields_ = nullptr;
    QComboBox* type_combo_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* keyword1_label_ = nullptr; // "关键词1:", or "控件标签/标题:" for a form-field rule
    QLineEdit* keyword1_ = nullptr;
    QLineEdit* keyword2_ = nullptr;
    QComboBox* search_in_combo_ = nullptr;
    QLineEdit* tables_ = nullptr;
    QSpinBox* row_ = nullptr;
    QSpinBox* column_ = nullptr;
    QSpinBox* picture_ = nullptr;
    QComboBox* picture_mode_combo_ = nullptr;
    QSpinBox* picture_table_ = nullptr;
    QSpinBox* picture_row_ = nullptr;
    QSpinBox* picture_column_ = nullptr;
};

} // namespace velmora
