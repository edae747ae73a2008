// The body: paragraphs and tables that are children of w:body, also inside body-level content
// controls and custom XML, in document order. Tables nested in cells are not body tables.
// Form fields come from a second walk, only for documents that have any; the text boxes the
// walk met are read after it, and the sections' header and footer references noted for later.

#include <cstring>

#include "detail.h"

namespace velmora::docx::detail {
namespace {

constexpr int kMaxWrapperDepth = 64;

// The header and footer references of a section, in the order they stand.
void note_references(pugi::xml_node sect_pr, std::vector<std::string>* ids) {
    for (pugi::xml_node ref = sect_pr.first_child(); ref; ref = ref.next_sibling()) {
        const char* name = ref.name();
        if (std::strcmp(name, "w:headerReference") == 0 ||
            std::strcmp(name, "w:footerReference") == 0) {
            ids->emplace_back(ref.attribute("r:id").value());
        }
    }
}

struct BodyWalk {
    Document* out;
    BodyNotes* notes;
    std::vector<std::string>* section_references;
    TableBudget budget;

    void blocks(pugi::xml_node container, int depth) {
        if (depth > kMaxWrapperDepth) {
            return;
        }
        for (pugi::xml_node child = container.first_child(); child && !budget.exceeded;
             child = child.next_sibling()) {
            const char* name = child.name();
            if (std::strcmp(name, "w:p") == 0) {
                Paragraph p;
                append_paragraph_text(child, p.text, nullptr, notes);
                out->paragraphs.push_back(std::move(p));
                // A section ends with the paragraph that holds its properties.
                if (const pugi::xml_node sect_pr = child.child("w:pPr").child("w:sectPr")) {
                    note_references(sect_pr, section_references);
                }
            } else if (std::strcmp(name, "w:tbl") == 0) {
                out->tables.push_back(read_table(child, &budget, notes));
                out->tables.back().paragraphs_before = out->paragraphs.size();
            } else if (std::strcmp(name, "w:sdt") == 0) {
                notes->form_fields = true;
                blocks(child.child("w:sdtContent"), depth + 1);
            } else if (std::strcmp(name, "w:customXml") == 0) {
                blocks(child, depth + 1);
            } else if (depth == 0 && std::strcmp(name, "w:sectPr") == 0) {
                note_references(child, section_references); // the last section
            }
        }
    }
};

} // namespace

bool read_body(const pugi::xml_document& doc, const Limits& limits, Document* out,
               std::vector<std::string>* header_footer_ids, Error* error) {
    const pugi::xml_node body = doc.document_element().child("w:body");
    if (!body) {
        return refuse(error, OpenStatus::NotWord, "不是 Word 文档（主部件中没有正文）");
    }
    std::vector<pugi::xml_node> text_boxes;
    BodyNotes notes;
    notes.text_boxes = &text_boxes;
    BodyWalk walk{out, &notes, header_footer_ids,
                  TableBudget{limits.max_table_positions, limits.max_repeated_text}};
    walk.blocks(body, 0);
    if (walk.budget.exceeded) {
        return refuse(error, OpenStatus::TooComplex,
                      "文档中的表格结构过于复杂（单元格位置超过 " +
                          std::to_string(limits.max_table_positions) + " 个），不予读取");
    }
    // Controls and form fields are looked for only where the walk met one: most documents
    // have none and pay nothing for them.
    if (notes.form_fields) {
        read_form_fields(body, &out->content_controls, &out->form_fields);
    }
    read_text_boxes(text_boxes, &out->text_boxes);
    return true;
}

} // namespace velmora::docx::detail
