/*
 * Prints the structure of one document, as JSON for programs or as text for a terminal.
 * print_outline loads the file, builds its DocumentOutline and hands that to write_outline_json or
 * outline_text. The JSON carries the outline's texts whole and leaves escaping to the writer. The
 * text view shortens paragraphs and cells, and passes document text through one_line or shown so
 * that it cannot break the layout or drive the terminal.
 */
#include "outline_report.h"

#include <cstdio>

#include <QStringList>

#include "document_outline.h"
#include "document_set.h"
#include "json_writer.h"
#include "output_file.h"
#include "run.h"
#include "text_util.h"

namespace velmora::cli {
namespace {

using io::JsonWriter;

// A text view shows this many characters of a paragraph or a cell.
constexpr int kParagraphChars = 60;
constexpr int kCellChars = 24;

// Pictures are listed by number alone; their type and size stand in the outline's "pictures" list
// under the same index.
void cell_json(JsonWriter& w, const OutlineCell& c) {
    w.raw("{\"column\": ")
        .number(c.column)
        .raw(", \"span\": ")
        .number(c.span)
        .raw(", \"text\": ")
        .string(c.text)
        .raw(", \"pictures\": [");
    for (int i = 0; i < c.pictures.size(); ++i) {
        w.raw(i > 0 ? ", " : "").number(c.pictures.at(i));
    }
    w.raw("]}");
}

void table_json(JsonWriter& w, const OutlineTable& t) {
    w.raw("{\"index\": ").number(t.index).raw(", \"columns\": ").number(t.columns);
    w.raw(", \"rows\": [");
    for (int r = 0; r < t.rows.size(); ++r) {
        const OutlineRow& row = t.rows.at(r);
        w.item(r, 3);
        w.raw("{\"row\": ").number(row.row).raw(", \"cells\": [");
        for (int c = 0; c < row.cells.size(); ++c) {
            w.raw(c > 0 ? ", " : "");
            cell_json(w, row.cells.at(c));
        }
        w.raw("]}");
    }
    w.end_list(t.rows.isEmpty(), 3);
    w.raw("}");
}

// "cell" is always present: the table, row and column of the cell that holds the picture, or null
// when there is none.
void picture_json(JsonWriter& w, const OutlinePicture& p) {
    w.raw("{\"index\": ")
        .number(p.index)
        .raw(", \"content_type\": ")
        .string(p.content_type)
        .raw(", \"bytes\": ")
        .number(p.bytes)
        .raw(", \"cell\": ");
    if (p.cell) {
        w.raw("{\"table\": ")
            .number(p.cell->table)
            .raw(", \"row\": ")
            .number(p.cell->row)
            .raw(", \"column\": ")
            .number(p.cell->column)
            .raw("}");
    } else {
        w.raw("null");
    }
    w.raw("}");
}

// A text as the terminal may show it: a document's control characters (ESC, BEL) would
// command the terminal, so they are written as the JSON writes them, \u001b.
QString shown(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// One line however many the text holds.
QString one_line(const QString& text, int max) {
    QString line = text::shortened(text, max);
    line.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return shown(line);
}

// Column 2 with a span of 3 covers columns 2 to 4 and gives "[2-4]"; with continues_above set it
// is "[2-4↑]". The text and the picture numbers follow, and an empty cell is just its place.
QString cell_line(const OutlineCell& c) {
    QString place = QString::number(c.column);
    if (c.span > 1) {
        place += QStringLiteral("-%1").arg(c.column + c.span - 1);
    }
    if (c.continues_above) {
        place += QStringLiteral("↑");
    }
    QString line = QStringLiteral("[%1]").arg(place);
    if (!c.text.isEmpty()) {
        line += QLatin1Char(' ') + one_line(c.text, kCellChars);
    }
    for (const int picture : c.pictures) {
        line += QStringLiteral(" 〔图片 %1〕").arg(picture);
    }
    return line;
}

} // namespace

bool write_outline_json(QIODevice& out, const DocumentOutline& o) {
    JsonWriter w(out);
    w.raw("{\n  \"path\": ").string(o.path).raw(", \"file\": ").string(o.file);
    // One list of the outline: its key, then an item a line.
    const auto list = [&w](const char* key, const auto& items, auto&& item_json) {
        // Starts with a comma, so something must already stand in the object; path and file do.
        // The key goes out raw and must need no escaping.
        w.raw(",\n  \"").raw(key).raw("\": [");
        for (int i = 0; i < items.size(); ++i) {
            w.item(i, 2);
            item_json(items.at(i));
        }
        w.end_list(items.isEmpty(), 2);
    };
    list("paragraphs", o.paragraphs, [&w](const OutlineParagraph& p) {
        w.raw("{\"index\": ")
            .number(p.index)
            .raw(", \"text\": ")
            .string(p.text)
            .raw(p.heading ? ", \"heading\": true}" : ", \"heading\": false}");
    });
    list("tables", o.tables, [&w](const OutlineTable& t) { table_json(w, t); });
    list("pictures", o.pictures, [&w](const OutlinePicture& p) { picture_json(w, p); });
    list("controls", o.controls, [&w](const OutlineControl& c) {
        w.raw("{\"name\": ")
            .string(c.name)
            .raw(", \"kind\": ")
            .string(outline_control_kind_key(c.kind))
            .raw(", \"text\": ")
            .string(c.text)
            .raw("}");
    });
    // Headers, footers and text boxes share this shape, which has no "heading" key.
    const auto story = [&w](const OutlineParagraph& p) {
        w.raw("{\"index\": ").number(p.index).raw(", \"text\": ").string(p.text).raw("}");
    };
    list("headers_footers", o.headers_footers, story);
    list("text_boxes", o.text_boxes, story);
    w.raw("\n}\n");
    // The one place where a refused write is noticed, as the lists are written without checking.
    return w.finish();
}

QString outline_text(const DocumentOutline& o) {
    QStringList lines;
    lines << QStringLiteral("文件: %1").arg(shown(o.file))
          << QStringLiteral("路径: %1").arg(shown(o.path));

    lines << QString() << QStringLiteral("段落 (%1)").arg(o.paragraphs.size());
    for (const OutlineParagraph& p : o.paragraphs) {
        // The text and the heading mark go into one arg call on purpose. Filled in one after the
        // other, a paragraph containing "%3" would have the mark put inside it.
        lines << QStringLiteral("  %1  %2%3")
                     .arg(p.index, 4)
                     .arg(one_line(p.text, kParagraphChars),
                          p.heading ? QStringLiteral("  〔标题〕") : QString());
    }
    for (const OutlineTable& t : o.tables) {
        lines << QString()
              << QStringLiteral("表格 %1: %2 行, %3 列")
                     .arg(t.index)
                     .arg(t.rows.size())
                     .arg(t.columns);
        for (const OutlineRow& row : t.rows) {
            QStringList cells;
            for (const OutlineCell& c : row.cells) {
                cells << cell_line(c);
            }
            // The cells are filled in last, so a percent sign in a document's text is not taken
            // for a placeholder.
            lines << QStringLiteral("  行 %1 | %2")
                         .arg(row.row, 3)
                         .arg(cells.join(QStringLiteral(" | ")));
        }
    }
    lines << QString() << QStringLiteral("图片 (%1)").arg(o.pictures.size());
    for (const OutlinePicture& p : o.pictures) {
        QString line =
            QStringLiteral("  %1  %2  %3 字节").arg(p.index, 4).arg(p.content_type).arg(p.bytes);
        if (p.cell) {
            line += QStringLiteral("  ") + position_text(*p.cell);
        }
        lines << line;
    }
    lines << QString() << QStringLiteral("内容控件 (%1)").arg(o.controls.size());
    for (const OutlineControl& c : o.controls) {
        // One call with three strings, for the same reason: a control's name may hold "%3".
        lines << QStringLiteral("  %1 (%2): %3")
                     .arg(shown(c.name), outline_control_kind_key(c.kind),
                          one_line(c.text, kParagraphChars));
    }
    const auto story = [&lines](const QString& title, const QList<OutlineParagraph>& paragraphs) {
        // The heading with its count is printed even for an empty list, so "(0)" tells the reader
        // that nothing was found.
        lines << QString() << QStringLiteral("%1 (%2)").arg(title).arg(paragraphs.size());
        for (const OutlineParagraph& p : paragraphs) {
            lines << QStringLiteral("  %1  %2")
                         .arg(p.index, 4)
                         .arg(one_line(p.text, kParagraphChars));
        }
    };
    story(QStringLiteral("页眉页脚"), o.headers_footers);
    story(QStringLiteral("文本框"), o.text_boxes);
    // join puts newlines only between lines; the last one is added so that the output ends with a
    // complete line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int print_outline(const QString& path, bool as_text) {
    DocumentSet set;
    const AddOutcome added = set.add({FilePath::from_text(path)});
    // An empty set means the file did not load, and at(0) below needs a document. The reasons go
    // to stderr, which keeps stdout free for the outline.
    if (set.empty()) {
        for (const LoadError& e : added.errors) {
            std::fprintf(stderr, "%s\n", e.error.text.toUtf8().constData());
        }
        return kExitLoadErrors;
    }
    const DocumentOutline outline = document_outline(set.at(0));
    // "-" stands for standard output. The text is built whole before it is written, while the JSON
    // is produced straight into the device by the callback, whose false return reports a refused
    // write.
    const Status written =
        as_text ? write_output(QStringLiteral("-"), outline_text(outline).toUtf8())
                : write_output(QStringLiteral("-"),
                               [&](QIODevice& out) { return write_outline_json(out, outline); });
    if (!written) {
        std::fprintf(stderr, "velmora-cli: %s\n", written.error().text.toUtf8().constData());
        return kExitWriteFailed;
    }
    return kExitOk;
}

} // namespace velmora::cli
