#include "result_cells.h"

#include <utility>

#include <QBuffer>
#include <QImage>
#include <QStringList>
#include <QTableWidgetItem>

#include "text_util.h"

namespace velmora {
namespace {

// A table of thousands of rows must not make thousands of lines per result: a cell shows its
// first lines (its row is made as high as that), and a tooltip taller than the screen is cut
// off by the desktop.
constexpr int kCellLines = 12;
constexpr int kTooltipRows = 60;
// A text longer than this may not fit its column; the tooltip then holds the whole of it.
constexpr int kShortText = 40;
constexpr int kTooltipChars = 4000;
// The longer side of a picture's thumbnail in its tooltip, in pixels.
constexpr int kThumbnailSide = 160;

// The first lines of a text, and "…" on a line of its own where lines were left out.
QString first_lines(const QString& text) {
    int at = -1;
    for (int n = 0; n < kCellLines; ++n) {
        at = text.indexOf(QLatin1Char('\n'), at + 1);
        if (at < 0) {
            return text;
        }
    }
    return text.left(at) + QStringLiteral("\n…");
}

QString cell_text(const TableRecord& table) {
    if (table.data.size() <= kCellLines) {
        return first_lines(table_display_text(table));
    }
    const TableRecord head{table.data.mid(0, kCellLines + 1)};
    return first_lines(table_display_text(head));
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

QString readable_size(qint64 bytes) {
    if (bytes < 1024) {
        return QStringLiteral("%1 字节").arg(bytes);
    }
    if (bytes < 1024 * 1024) {
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    }
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

// Its size, and the picture itself made small, as a PNG in the tooltip's HTML; a picture Qt
// cannot read (a metafile, damaged bytes) shows its size alone.
QString picture_tooltip(const ImageRecord& image) {
    QString html = QStringLiteral("<p>图片 %1</p>").arg(readable_size(image.data.size()));
    // Read again from its document (the results keep where it is, not its bytes).
    const QByteArray bytes = image.data.read();
    QImage picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        return html;
    }
    if (picture.width() > kThumbnailSide || picture.height() > kThumbnailSide) {
        picture = picture.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        return html;
    }
    return html +
           QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\">")
               .arg(QString::fromLatin1(png.toBase64()))
               .arg(picture.width())
               .arg(picture.height());
}

// Decodes and shrinks its picture only when its tooltip is asked for, as a table does.
class PictureContentItem final : public QTableWidgetItem {
public:
    explicit PictureContentItem(ImageRecord image)
        : QTableWidgetItem(QStringLiteral("[图片]"))
        , image_(std::move(image)) {}

    QVariant data(int role) const override {
        if (role == Qt::ToolTipRole) {
            const QVariant own = QTableWidgetItem::data(role);
            return own.isValid() ? own : QVariant(picture_tooltip(image_));
        }
        return QTableWidgetItem::data(role);
    }
    QTableWidgetItem* clone() const override { return new PictureContentItem(*this); }

private:
    ImageRecord image_; // shares the bytes of the results, and keeps them alive
};

// A text, a row or nothing: its first lines, with the whole text as the tooltip when it may not
// show whole.
QTableWidgetItem* text_item(const QString& text) {
    auto* item = new QTableWidgetItem(first_lines(text));
    if (text.size() > kShortText || item->text() != text) {
        // As rich text, which a tooltip wraps, and escaped, so that a "<" stays a "<".
        const QString shown = text::shortened(text, kTooltipChars);
        item->setToolTip(QStringLiteral("<p>%1</p>").arg(html_cell(shown)));
    }
    return item;
}

} // namespace

QTableWidgetItem* make_content_item(const ExtractContent& content) {
    QTableWidgetItem* item =
        std::visit(Overloaded{[](std::monostate) { return text_item(QString()); },
                              [](const QString& text) { return text_item(text); },
                              [&](const QStringList&) { return text_item(display_text(content)); },
                              [](const TableRecord& table) -> QTableWidgetItem* {
                                  return new TableContentItem(table);
                              },
                              [](const ImageRecord& image) -> QTableWidgetItem* {
                                  return new PictureContentItem(image);
                              }},
                   content);
    // A row is only as high as one line: several lines show from their first, not their middle.
    if (item->text().contains(QLatin1Char('\n'))) {
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return item;
}

} // namespace velmora
