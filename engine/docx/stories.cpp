// Text outside the body: text boxes and the header and footer parts, each read as one flat
// flow of paragraphs. A table's cells give their paragraphs in turn, a nested text box follows
// the paragraph that holds it, and form fields are gathered where any may be.

#include <cstring>
#include <unordered_set>

#include "detail.h"
#include "part_names.h"
#include "relationship_types.h"

namespace velmora::docx::detail {
namespace {

// Text boxes and tables nest only a few levels in real documents; deeper nesting is hostile
// and its text is not read.
constexpr int kMaxDepth = 64;

bool is(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

class StoryReader {
public:
    explicit StoryReader(Story* out)
        : out_(out) {}

    // The blocks of a container (a text box, a header, a cell) in document order.
    void blocks(pugi::xml_node container, int depth) {
        if (depth > kMaxDepth) {
            return;
        }
        for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
            if (is(child, "w:p")) {
                paragraph(child, depth);
            } else if (is(child, "w:tbl")) {
                rows(child, depth + 1);
            } else if (is(child, "w:sdt")) {
                blocks(child.child("w:sdtContent"), depth + 1);
            } else if (is(child, "w:customXml")) {
                blocks(child, depth + 1);
            }
        }
    }

    // Every container read, nested text boxes included: the places to look for form fields.
    std::vector<pugi::xml_node> boxes;

private:
    void paragraph(pugi::xml_node p, int depth) {
        std::vector<pugi::xml_node> nested;
        BodyNotes notes;
        notes.text_boxes = &nested;
        Paragraph paragraph;
        append_paragraph_text(p, paragraph.text, nullptr, &notes);
        out_->paragraphs.push_back(std::move(paragraph));
        for (const pugi::xml_node box : nested) {
            boxes.push_back(box);
            blocks(box, depth + 1);
        }
    }

    // Rows, then cells, through the content controls and custom XML around them.
    void rows(pugi::xml_node container, int depth) {
        if (depth > kMaxDepth) {
            return;
        }
        for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
            if (is(child, "w:tr") || is(child, "w:customXml")) {
                rows(child, depth + 1);
            } else if (is(child, "w:tc")) {
                blocks(child, depth + 1);
            } else if (is(child, "w:sdt")) {
                rows(child.child("w:sdtContent"), depth + 1);
            }
        }
    }

    Story* out_;
};

// The form fields of every container read, each walked on its own (a walk passes over the
// text boxes within it).
void read_story_form_fields(const std::vector<pugi::xml_node>& containers, Story* out) {
    for (const pugi::xml_node container : containers) {
        if (contains_form_fields(container)) {
            read_form_fields(container, &out->content_controls, &out->form_fields);
        }
    }
}

} // namespace

void note_text_boxes(pugi::xml_node run_child, std::vector<pugi::xml_node>& boxes) {
    pugi::xml_node scope = run_child;
    if (is(run_child, "mc:AlternateContent")) {
        // The first choice is the DrawingML shape; the fallback repeats it in VML.
        scope = run_child.child("mc:Choice");
        if (!scope) {
            scope = run_child.child("mc:Fallback");
        }
    }
    for_each_descendant(scope, [&](pugi::xml_node node) {
        if (is(node, "w:txbxContent")) {
            boxes.push_back(node);
            return Walk::Over; // a box inside it is read with it
        }
        if (is(node, "mc:Fallback")) {
            return Walk::Over;
        }
        return Walk::Into;
    });
}

void read_text_boxes(const std::vector<pugi::xml_node>& boxes, Story* out) {
    if (boxes.empty()) {
        return;
    }
    StoryReader reader(out);
    for (const pugi::xml_node box : boxes) {
        reader.boxes.push_back(box);
        reader.blocks(box, 0);
    }
    read_story_form_fields(reader.boxes, out);
}

bool read_headers_footers(Package& package, const std::string& main_part,
                          const std::vector<std::string>& ids, Document* doc, Error* error) {
    std::unordered_set<std::string> read;
    for (const std::string& id : ids) {
        const Relationship* rel = doc->relationship(id);
        if (!rel || !opc::is_header_footer_relationship(rel->type)) {
            continue;
        }
        const std::string name = opc::resolve_target(main_part, rel->target);
        if (name.empty() || name == main_part || !read.insert(name).second || !package.has(name)) {
            continue;
        }
        std::string xml;
        pugi::xml_document part;
        Error part_error;
        if (!package.read(name, &xml, &part_error) ||
            !parse_part(xml, package.limits(), name, &part, &part_error)) {
            if (part_error.status == OpenStatus::TooLarge ||
                part_error.status == OpenStatus::TooComplex) {
                *error = part_error; // the limits refuse the package, whichever part it is
                return false;
            }
            continue; // a damaged header costs the document its header, not its body
        }
        StoryReader reader(&doc->headers_footers);
        reader.boxes.push_back(part.document_element());
        reader.blocks(part.document_element(), 0);
        read_story_form_fields(reader.boxes, &doc->headers_footers);
    }
    doc->headers_footers.paragraphs.shrink_to_fit();
    return true;
}

} // namespace velmora::docx::detail
