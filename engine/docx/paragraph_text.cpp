// A paragraph's text and runs: w:t texts in document order, through the wrappers that hold
// runs, with tabs, breaks and hyphens mapped; deleted text and text boxes left out.

#include <cstring>

#include "detail.h"

namespace velmora::docx::detail {
namespace {

// Wrappers whose runs belong to the paragraph. w:del and w:moveFrom are not among them.
bool is_run_wrapper(const char* name) {
    static const char* const kWrappers[] = {"w:hyperlink", "w:ins",       "w:moveTo", "w:smartTag",
                                            "w:customXml", "w:fldSimple", "w:dir",    "w:bdo"};
    for (const char* w : kWrappers) {
        if (std::strcmp(name, w) == 0) {
            return true;
        }
    }
    return false;
}

void append_run_text(pugi::xml_node run, std::u16string& text, BodyNotes* notes) {
    for (pugi::xml_node child = run.first_child(); child; child = child.next_sibling()) {
        if (append_run_item(child, text) || !notes) {
            continue;
        }
        const char* name = child.name();
        if (std::strcmp(name, "w:fldChar") == 0) {
            notes->form_fields = notes->form_fields || child.child("w:ffData");
        } else if (notes->text_boxes &&
                   (std::strcmp(name, "w:drawing") == 0 || std::strcmp(name, "w:pict") == 0 ||
                    std::strcmp(name, "mc:AlternateContent") == 0)) {
            note_text_boxes(child, *notes->text_boxes);
        }
    }
}

// Every w:drawing at any depth below the run, in document order: the r:embed of its first
// a:blip, or "" when there is none. One walk serves all drawings, nested ones too: a blip
// belongs to every drawing around it that has none yet.
void collect_drawings(pugi::xml_node run, std::vector<std::string>& drawings) {
    std::vector<std::pair<pugi::xml_node, std::size_t>> waiting; // open drawings without a blip
    pugi::xml_node node = run.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            const char* name = node.name();
            if (std::strcmp(name, "w:drawing") == 0) {
                waiting.emplace_back(node, drawings.size());
                drawings.emplace_back();
            } else if (std::strcmp(name, "a:blip") == 0 && !waiting.empty()) {
                const char* embed = node.attribute("r:embed").value();
                for (const auto& entry : waiting) {
                    drawings[entry.second] = embed;
                }
                waiting.clear();
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Leave this node and every ancestor that has no further sibling.
        while (node != run) {
            if (!waiting.empty() && waiting.back().first == node) {
                waiting.pop_back();
            }
            if (node.next_sibling()) {
                break;
            }
            node = node.parent();
        }
        if (node == run) {
            return;
        }
        node = node.next_sibling();
    }
}

// Wrappers nest only a few levels in real documents; deeper nesting is hostile and ignored.
constexpr int kMaxWrapperDepth = 64;

void walk_runs(pugi::xml_node container, std::u16string& text, std::vector<std::string>* drawings,
               BodyNotes* notes, int depth) {
    if (depth > kMaxWrapperDepth) {
        return;
    }
    for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (std::strcmp(name, "w:r") == 0) {
            append_run_text(child, text, notes);
            if (drawings) {
                collect_drawings(child, *drawings);
            }
        } else if (std::strcmp(name, "w:sdt") == 0) {
            if (notes) {
                notes->form_fields = true;
            }
            walk_runs(child.child("w:sdtContent"), text, drawings, notes, depth + 1);
        } else if (is_run_wrapper(name)) {
            walk_runs(child, text, drawings, notes, depth + 1);
        }
    }
}

} // namespace

bool append_run_item(pugi::xml_node item, std::u16string& text) {
    const char* name = item.name();
    if (name[0] != 'w' || name[1] != ':') {
        return false;
    }
    const char* local = name + 2;
    if (std::strcmp(local, "t") == 0) {
        for (pugi::xml_node t = item.first_child(); t; t = t.next_sibling()) {
            if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) {
                append_utf8(text, t.value());
            }
        }
    } else if (std::strcmp(local, "tab") == 0 || std::strcmp(local, "ptab") == 0) {
        text += u'\t';
    } else if (std::strcmp(local, "br") == 0 || std::strcmp(local, "cr") == 0) {
        text += u'\n';
    } else if (std::strcmp(local, "noBreakHyphen") == 0) {
        text += u'-';
    } else {
        return false;
    }
    return true;
}

void append_paragraph_text(pugi::xml_node paragraph, std::u16string& text,
                           std::vector<std::string>* drawings, BodyNotes* notes) {
    walk_runs(paragraph, text, drawings, notes, 0);
}

} // namespace velmora::docx::detail
