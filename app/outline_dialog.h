#pragma once
// "文档结构": one document's outline to point at. Paragraphs in order; each table as a grid
// with its number, row and column headers, merged cells drawn merged and picture cells
// marked; the pictures and the named form fields. A click on a position proposes the rule for
// it, which the window puts into the rule editor.

#include <QDialog>
#include <QList>

#include "document_outline.h"
#include "extract_types.h"

class QLabel;
class QListWidget;
class QTableWidget;

namespace velmora {

class OutlineDialog : public QDialog {
    Q_OBJECT

public:
    explicit OutlineDialog(DocumentOutline outline, QWidget* parent = nullptr);

    const DocumentOutline& outline() const { return outline_; }

    // Takes the height of the screen and its width from `left` (a global x) to the right edge,
    // or the right part of the screen where that leaves too little room.
    void place_from(int left);

signals:
    // A position was clicked; `rule` takes its content.
    void rule_chosen(const velmora::ExtractRule& rule);

private:
    // The parts a person clicks are named: "paragraphs", "table_title_N" and "table_N" for
    // table N, "pictures", "controls"; the line under them, which says what a click did, "hint".
    QWidget* create_paragraphs();
    QWidget* create_tables();
    QWidget* create_table(int index);
    QWidget* create_pictures();
    QWidget* create_controls();
    // The paragraphs of the headers and footers or of the text boxes: a click makes the rule
    // that looks `where`.
    QWidget* create_story(const QString& title, const QList<OutlineParagraph>& paragraphs,
                          SearchIn where, const char* name);
    void on_paragraph_clicked(int index);
    void on_cell_clicked(int table, int grid_row, int grid_column);
    void choose(const ExtractRule& rule);

    DocumentOutline outline_;
    QListWidget* paragraph_list_ = nullptr;
    QList<QTableWidget*> table_grids_;
    QListWidget* picture_list_ = nullptr;
    QListWidget* control_list_ = nullptr;
    QLabel* hint_label_ = nullptr;
};

} // namespace velmora
