// The body: paragraphs and tables that are children of w:body, also inside body-level content
// controls and custom XML, in document order. Tables nested in cells are not body tables.
// Form fields come from a second walk, only for documents that have any.

#include <cstring>

#include "detail.h"

namespace velmora::docx::detail {
namespace {

constexpr int kMaxWrapperDepth = 64;

void walk_blocks(pugi::xml_node container, Document* out, BodyNotes* notes, int depth) {
    if (depth > kMaxWrapperDepth) {
        return;
    }
    for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (std::strcmp(name, "w:p") == 0) {
            Paragraph p;
            append_paragraph_text(child, p.text, nullptr, notes);
            out->paragraphs.push_back(std::move(p));
        } else if (std::strcmp(name, "w:tbl") == 0) {
            out->tables.push_back(read_table(child, notes));
        } else if (std::strcmp(name, "w:sdt") == 0) {
            notes->form_fields = true;
            walk_blocks(child.child("w:sdtContent"), out, notes, depth + 1);
        } else if (std::strcmp(name, "w:customXml") == 0) {
            walk_blocks(child, out, notes, depth + 1);
        }
    }
}

} // namespace

bool read_body(const pugi::xml_document& doc, Document* out, std::string* error) {
    const pugi::xml_node body = doc.document_element().child("w:body");
    if (!body) {
        *error = "不是 Word 文档（主部件中没有正文）";
        return false;
    }
    BodyNotes notes;
    walk_blocks(body, out, &notes, 0);
    // Controls and form fields are looked for only where the walk met one: most documents
    // have none and pay nothing for them.
    if (notes.form_fields) {
        read_form_fields(body, out);
    }
    return true;
}

} // namespace velmora::docx::detail
