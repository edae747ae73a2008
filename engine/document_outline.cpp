// The outline reads the same loaded model the rules read, through the same lookups: the
// pictures' ordinal list and a cell's picture, the heading test, a form field's shown text.

#include "document_outline.h"

#include <unordered_map>
#include <unordered_set>

#include "word_document.h"
#include "docx_reader.h"
#include "field_text.h"
#include "heading.h"
#include "image_record.h"
#include "text_util.h"

namespace velmora {
namespace {

using Ordinals = std::unordered_map<const docx::Relationship*, int>;

// A run of equal entries in a row's listing: one cell, at the positions it covers.
struct Run {
    // Index into the table's cells, not a position in the row.
    std::uint32_t cell;
    // Zero-based position in the row; the outline's column is this plus one.
    std::size_t start;
    std::size_t length;
};

// Joins only neighbouring equal entries, so a listing of 4, 4, 7 gives cell 4 at start 0 with
// length 2, then cell 7 at start 2 with length 1. An empty listing gives no runs.
std::vector<Run> runs_of(const std::vector<std::uint32_t>& listed) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!runs.empty() && runs.back().cell == listed[i]) {
            ++runs.back().length;
        } else {
            runs.push_back({listed[i], i, 1});
        }
    }
    return runs;
}

// No two runs of a row share a start, so the first one that matches decides. The cell must be the
// same and equally wide for the lower run to count as its continuation.
bool same_run_above(const std::vector<Run>& above, const Run& run) {
    for (const Run& r : above) {
        if (r.start == run.start) {
            return r.cell == run.cell && r.length == run.length;
        }
    }
    return false;
}

// Gives ordinals in the order of the cell's drawings, each once even when a picture is repeated.
// An empty id, an id without a relationship and a relationship that has no ordinal are all passed
// over.
QList<int> cell_pictures(const docx::Cell& cell, const docx::Document& doc,
                         const Ordinals& ordinals) {
    QList<int> out;
    for (const std::string& embed : cell.drawings) {
        const docx::Relationship* rel = embed.empty() ? nullptr : doc.relationship(embed);
        const auto found = rel ? ordinals.find(rel) : ordinals.end();
        if (found != ordinals.end() && !out.contains(found->second)) {
            out << found->second;
        }
    }
    return out;
}

// `number` counts from 1. Besides returning the table, this fills in the position of pictures
// already in `pictures`, so that list must be complete and indexed by the ordinals.
OutlineTable table_outline(const docx::Document& doc, int number, const Ordinals& ordinals,
                           QList<OutlinePicture>& pictures) {
    const docx::Table& table = doc.tables[static_cast<std::size_t>(number - 1)];
    OutlineTable out;
    out.index = number;
    out.columns = table.column_count;
    std::vector<Run> above;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<Run> runs = runs_of(table.rows[r]);
        OutlineRow row;
        row.row = static_cast<int>(r + 1);
        for (const Run& run : runs) {
            const docx::Cell& cell = table.cells[run.cell];
            OutlineCell c;
            c.column = static_cast<int>(run.start + 1);
            c.span = static_cast<int>(run.length);
            c.text = text::to_qstring(text::trim(cell.text));
            c.pictures = cell_pictures(cell, doc, ordinals);
            // A cell merged down three rows is marked in the second and third, since each row is
            // compared with the one directly above it.
            c.continues_above = r > 0 && same_run_above(above, run);
            // The cell form of an IMAGE rule bounds its column by the grid.
            if (c.column <= table.column_count) {
                const auto found = ordinals.find(cell_picture_relationship(cell, doc));
                // The first position found stays: tables, rows and columns are visited in
                // ascending order, and a picture that has a cell is not moved.
                if (found != ordinals.end() && !pictures[found->second].cell) {
                    pictures[found->second].cell = CellPosition{number, row.row, c.column};
                }
            }
            row.cells << std::move(c);
        }
        out.rows << std::move(row);
        above = runs;
    }
    return out;
}

// Text leaves the switch and shares the final return with any value not listed.
OutlineControlKind outline_kind(docx::ControlKind kind) {
    switch (kind) {
    case docx::ControlKind::Checkbox:
        return OutlineControlKind::Checkbox;
    case docx::ControlKind::DropDown:
        return OutlineControlKind::DropDown;
    case docx::ControlKind::Date:
        return OutlineControlKind::Date;
    case docx::ControlKind::Text:
        break;
    }
    return OutlineControlKind::Text;
}

// In the order the rule searches them; a name that an earlier field answers to is taken.
QList<OutlineControl> controls_outline(const docx::Document& doc) {
    QList<OutlineControl> out;
    std::unordered_set<std::u16string> taken;
    for (const docx::ContentControl& c : doc.content_controls) {
        // The tag names the control; the title stands in only when there is no tag.
        const std::u16string& name = c.tag.empty() ? c.title : c.tag;
        if (!taken.count(name)) {
            out << OutlineControl{text::to_qstring(name), outline_kind(c.kind),
                                  shown_field_text(c.value)};
        }
        // Both names are taken, even when the control itself was not listed. After one with tag
        // "a" and title "b", a later control named "b" is left out.
        taken.insert(c.tag);
        taken.insert(c.title);
    }
    // Form fields come second, so a content control keeps a name they share.
    for (const docx::LegacyFormField& f : doc.form_fields) {
        if (taken.insert(f.name).second) {
            out << OutlineControl{text::to_qstring(f.name), OutlineControlKind::Legacy,
                                  shown_field_text(f.value)};
        }
    }
    return out;
}

} // namespace

QString outline_control_kind_key(OutlineControlKind kind) {
    switch (kind) {
    case OutlineControlKind::Checkbox:
        return QStringLiteral("checkbox");
    case OutlineControlKind::DropDown:
        return QStringLiteral("dropdown");
    case OutlineControlKind::Date:
        return QStringLiteral("date");
    case OutlineControlKind::Legacy:
        return QStringLiteral("legacy");
    case OutlineControlKind::Text:
        break;
    }
    return QStringLiteral("text");
}

// A position of table 2, row 3, column 1 gives "表格2 第3行 第1列"; the numbers are shown as stored,
// counted from 1.
QString position_text(const CellPosition& p) {
    return QStringLiteral("表格%1 第%2行 第%3列").arg(p.table).arg(p.row).arg(p.column);
}

// Pictures are listed before the tables, because reading the tables looks up their ordinals and
// writes cell positions into them.
DocumentOutline document_outline(const WordDocument& doc) {
    DocumentOutline out;
    out.path = doc.path();
    out.file = doc.file_name();
    const docx::Document& d = doc.content();
    // Numbers start at 1 in each of the three lists, and blank paragraphs are counted too, so a
    // number always leads back to the same place in the model.
    const auto list = [](const std::vector<docx::Paragraph>& paragraphs) {
        QList<OutlineParagraph> listed;
        int number = 0;
        for (const docx::Paragraph& p : paragraphs) {
            const std::u16string_view trimmed = text::trim(p.text);
            listed << OutlineParagraph{++number, text::to_qstring(trimmed), is_heading(trimmed)};
        }
        return listed;
    };
    out.paragraphs = list(d.paragraphs);
    out.headers_footers = list(d.headers_footers.paragraphs);
    out.text_boxes = list(d.text_boxes.paragraphs);
    Ordinals ordinals;
    for (const docx::Relationship* rel : picture_relationships(d)) {
        // The map's size before the insertion is the next ordinal, 0 for the first picture, which
        // is also its index in `out.pictures`.
        const int ordinal = static_cast<int>(ordinals.size());
        ordinals.emplace(rel, ordinal);
        const docx::Part& part = *d.target_part(*rel);
        out.pictures << OutlinePicture{ordinal, QString::fromStdString(part.content_type),
                                       static_cast<qint64>(part.size), std::nullopt};
    }
    for (std::size_t t = 0; t < d.tables.size(); ++t) {
        out.tables << table_outline(d, static_cast<int>(t + 1), ordinals, out.pictures);
    }
    out.controls = controls_outline(d);
    return out;
}

} // namespace velmora
