// What the suggestion reads of a loaded document, once.

#include "suggest/document_view.h"

#include <algorithm>
#include <unordered_set>

#include "docx_reader.h"
#include "field_text.h"
#include "image_record.h"
#include "text_util.h"
#include "word_document.h"

namespace velmora::suggest {
namespace {

QStringList trimmed_paragraphs(const std::vector<docx::Paragraph>& paragraphs) {
    QStringList out;
    // Empty paragraphs stay in the list as empty texts, so an index here equals the paragraph's
    // index in the story.
    out.reserve(static_cast<int>(paragraphs.size()));
    for (const docx::Paragraph& p : paragraphs) {
        out << text::to_qstring(text::trim(p.text));
    }
    return out;
}

// The fields a CONTENT_CONTROL rule with this range finds, each name once as the rule reads it.
void add_story_fields(const docx::Story& story, SearchIn where, QList<FieldView>& out) {
    std::unordered_set<std::u16string> taken;
    for (const docx::ContentControl& c : story.content_controls) {
        const std::u16string& name = c.tag.empty() ? c.title : c.tag;
        if (!taken.count(name)) {
            out << FieldView{text::to_qstring(name), shown_field_text(c.value), where};
        }
        // Both names are taken even when the control itself was not listed: after a control with
        // tag A and title B, a later one with tag B is left out.
        taken.insert(c.tag);
        taken.insert(c.title);
    }
    for (const docx::LegacyFormField& f : story.form_fields) {
        // The insert reports false for a name already there, so a content control wins over a form
        // field of the same name.
        if (taken.insert(f.name).second) {
            out << FieldView{text::to_qstring(f.name), shown_field_text(f.value), where};
        }
    }
}

} // namespace

PictureView DocumentView::cell_picture(const OutlineCell& cell) const {
    if (cell.pictures.isEmpty()) {
        return {};
    }
    const auto ordinal = static_cast<std::size_t>(cell.pictures.first());
    // An ordinal past the end gives the empty view instead of a read out of range.
    return ordinal < pictures.size() ? pictures[ordinal] : PictureView();
}

const QStringList& DocumentView::flow(SearchIn where) const {
    switch (where) {
    case SearchIn::TEXT_BOXES:
        return text_boxes;
    case SearchIn::HEADERS_FOOTERS:
        return headers_footers;
    // ALL gives the body alone; the flows are not joined.
    case SearchIn::BODY:
    case SearchIn::ALL:
        break;
    }
    return paragraphs;
}

DocumentView view_of(const WordDocument& doc) {
    DocumentView view;
    view.path = doc.path();
    const docx::Document& d = doc.content();
    DocumentOutline outline = document_outline(doc);
    for (const OutlineParagraph& p : outline.paragraphs) {
        view.paragraphs << p.text;
    }
    for (int t = 0; t < outline.tables.size(); ++t) {
        OutlineTable& table = outline.tables[t];
        // Counted before the cut below: a table of 500 rows keeps 200 and still reports 500.
        const int rows = table.rows.size();
        table.rows.erase(table.rows.begin() + std::min(rows, kMaxRowsRead), table.rows.end());
        // The index t serves both the outline's tables and the document's, so the two must list
        // the same tables in the same order.
        view.tables << TableView{
            std::move(table), rows,
            static_cast<int>(d.tables[static_cast<std::size_t>(t)].paragraphs_before)};
    }
    // Pushed in the order picture_relationships gives, which makes the index in pictures the
    // ordinal that cell_picture looks up.
    for (const docx::Relationship* rel : picture_relationships(d)) {
        const docx::Part& part = *d.target_part(*rel);
        view.pictures.push_back(
            PictureView{QString::fromStdString(rel->target), part.size, part.crc, part.data()});
    }
    // A name can recur across the three ranges, since each call of add_story_fields starts with a
    // fresh set; the range stored with it tells the fields apart.
    for (const OutlineControl& c : outline.controls) {
        view.fields << FieldView{c.name, c.text, SearchIn::BODY};
    }
    add_story_fields(d.text_boxes, SearchIn::TEXT_BOXES, view.fields);
    add_story_fields(d.headers_footers, SearchIn::HEADERS_FOOTERS, view.fields);
    view.text_boxes = trimmed_paragraphs(d.text_boxes.paragraphs);
    view.headers_footers = trimmed_paragraphs(d.headers_footers.paragraphs);
    return view;
}

} // namespace velmora::suggest
