#include "result_cells.h"

#include <utility>

#include <QStringList>
#include <QTableWidgetItem>

namespace velmora {
namespace {

// A table of thousands of rows must not make thousands of lines per result: the cell shows
// only its first rows anyway, and a tooltip taller than the screen is cut off by the desktop.
constexpr int kCellRows = 20;
constexpr int kTooltipRows = 60;

QString cell_text(const TableRecord& table) {
    if (table.data.size() <= kCellRows) {
        return table_display_text(table);
    }
    TableRecord head{table.data.mid(0, kCellRows), table.type};
    return table_display_text(head) + QStringLiteral("\n…");
}

QString html_cell(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

QString table_tooltip(const TableRecord& table) {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    const int shown = std::min<int>(table.data.size(), kTooltipRows);
    for (int r = 0; r < shown; ++r) {
        html += QLatin1String("<tr>");
        for (const QString& cell : table.data[r]) {
            html += QLatin1String("<td>") + html_cell(cell) + QLatin1String("</td>");
        }
        html += QLatin1String("</tr>");
    }
    html += QLatin1String("</table>");
    if (shown < table.data.size()) {
        html += QStringLiteral("<p>… 共 %1 行</p>").arg(table.data.size());
    }
    return html;
}

// Builds the tooltip only when someone asks for it: an extraction over hundreds of documents
// fills the table without laying out a single table it will never show.
class TableContentItem final : public QTableWidgetItem {
public:
    explicit TableContentItem(TableRecord table)
        : QTableWidgetItem(cell_text(table))
        , table_(std::move(table)) {}

    QVariant data(int role) const override {
        if (role == Qt::ToolTipRole && !table_.data.isEmpty()) {
            const QVariant own = QTableWidgetItem::data(role);
            return own.isValid() ? own : QVariant(table_tooltip(table_));
        }
        return QTableWidgetItem::data(role);
    }
    QTableWidgetItem* clone() const override { return new TableContentItem(*this); }

private:
    TableRecord table_;
};

} // namespace

QTableWidgetItem* make_content_item(const ExtractContent& content) {
    QTableWidgetItem* item = nullptr;
    if (const ImageRecord* image = as_image(content)) {
        item = new QTableWidgetItem(QStringLiteral("[图片]"));
        item->setToolTip(QStringLiteral("图片数据: %1 bytes").arg(image->data.size()));
        return item;
    }
    if (const TableRecord* table = as_table(content)) {
        item = new TableContentItem(*table);
    } else {
        item = new QTableWidgetItem(display_text(content));
    }
    // A row is only as high as one line: several lines show from their first, not their middle.
    if (item->text().contains(QLatin1Char('\n'))) {
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return item;
}

} // namespace velmora
