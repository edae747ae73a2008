// "查看文档结构": the selected document's outline beside the window, its clicks put into the
// rule editor.

#include "ui_main.h"

#include <algorithm>

#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>

#include "document_outline.h"
#include "outline_dialog.h"

namespace velmora {

void MainWindow::show_outline() {
    if (refuse_while_running()) {
        return;
    }
    if (documents.empty()) {
        return;
    }
    int index = 0;
    const QList<QListWidgetItem*> selected = file_list->selectedItems();
    if (!selected.isEmpty()) {
        index = file_list->row(selected.first());
        for (QListWidgetItem* item : selected) {
            index = std::min(index, file_list->row(item));
        }
    }
    if (index < 0 || static_cast<std::size_t>(index) >= documents.size()) {
        index = 0;
    }
    if (outline_dialog) {
        outline_dialog->close();
    }
    // The dialog keeps its own outline: the document set may change while it is open.
    outline_dialog =
        new OutlineDialog(document_outline(documents.at(static_cast<std::size_t>(index))), this);
    outline_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(outline_dialog, &OutlineDialog::rule_chosen, this, &MainWindow::use_outline_rule);
    // Over the results, beside the rule editor that its clicks fill.
    outline_dialog->place_from(result_table->parentWidget()->mapToGlobal(QPoint(0, 0)).x());
    outline_dialog->show();
}

void MainWindow::use_outline_rule(const ExtractRule& rule) {
    if (refuse_while_running()) {
        return;
    }
    if (extract_mode != QLatin1String("custom")) {
        radio_custom->setChecked(true); // the editor shows in custom mode only
    }
    fill_editor(rule);
}

} // namespace velmora
