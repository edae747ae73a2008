// Form fields of the body, a text box or a header: content controls at block, row, cell and
// inline level, and legacy form fields (FORMTEXT, FORMCHECKBOX, FORMDROPDOWN), through tables
// and nested tables. A walk of its own, run only where a control or a form field was seen.
// Text boxes within, deleted text and alternate content are passed over: a text box is walked
// on its own, and deleted text is not the document's text.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "detail.h"

namespace velmora::docx::detail {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Real forms nest controls and fields a few levels deep; deeper nesting is hostile and its
// content is not searched.
constexpr std::size_t kMaxOpen = 64;
// A nested control repeats its text in every control around it. Past this many UTF-16 units in
// all, a hostile document's controls stop gathering text instead of exhausting memory.
constexpr std::size_t kTextBudget = std::size_t{32} << 20;

bool is(const char* name, const char* expected) {
    return std::strcmp(name, expected) == 0;
}

// An on/off property: present without a value means on.
bool on_off(pugi::xml_node property, const char* attribute = "w:val") {
    if (!property) {
        return false;
    }
    const pugi::xml_attribute value = property.attribute(attribute);
    if (!value) {
        return true;
    }
    const std::string_view v = value.value();
    return v == "1" || v == "true" || v == "on";
}

std::u16string utf16_value(pugi::xml_node property) {
    std::u16string out;
    append_utf8(out, property.attribute("w:val").value());
    return out;
}

// The entry of a legacy drop-down that it shows: the one at w:result, else at w:default,
// else the first.
pugi::xml_node shown_entry(pugi::xml_node list) {
    long count = 0;
    for (pugi::xml_node e = list.child("w:listEntry"); e; e = e.next_sibling("w:listEntry")) {
        ++count;
    }
    for (const char* choice : {"w:result", "w:default"}) {
        const char* v = list.child(choice).attribute("w:val").value();
        char* end = nullptr;
        const long index = std::strtol(v, &end, 10);
        if (end != v && index >= 0 && index < count) {
            pugi::xml_node e = list.child("w:listEntry");
            for (long i = 0; i < index; ++i) {
                e = e.next_sibling("w:listEntry");
            }
            return e;
        }
    }
    return list.child("w:listEntry");
}

ControlKind control_kind(pugi::xml_node sdt_pr) {
    if (sdt_pr.child("w14:checkbox")) {
        return ControlKind::Checkbox;
    }
    if (sdt_pr.child("w:dropDownList") || sdt_pr.child("w:comboBox")) {
        return ControlKind::DropDown;
    }
    if (sdt_pr.child("w:date")) {
        return ControlKind::Date;
    }
    return ControlKind::Text;
}

class FormWalker {
public:
    FormWalker(std::vector<ContentControl>* controls, std::vector<LegacyFormField>* fields)
        : controls_out_(controls)
        , fields_out_(fields) {}

    void run(pugi::xml_node body) {
        // Iterative, so that deeply nested hostile XML cannot exhaust the stack; leave() is
        // called for exactly the elements that enter() went into.
        pugi::xml_node node = body.first_child();
        while (node) {
            const bool into = node.type() == pugi::node_element && enter(node);
            if (into && node.first_child()) {
                node = node.first_child();
                continue;
            }
            if (into) {
                leave(node);
            }
            while (!node.next_sibling()) {
                node = node.parent();
                if (node == body) {
                    return;
                }
                leave(node);
            }
            node = node.next_sibling();
        }
    }

private:
    struct OpenControl {
        pugi::xml_node node;
        std::size_t index; // into content_controls, or kNone when not kept
        bool gathers;      // takes the text of the paragraphs met inside it
        bool first = true; // no paragraph gathered yet
    };
    struct OpenField {
        std::size_t index; // into form_fields, or kNone for a field that is kept for nothing
        bool gathers;      // a text field: its result runs are its text
        bool result = false;
    };

    bool enter(pugi::xml_node node) {
        const char* name = node.name();
        if (name[0] != 'w' || name[1] != ':') {
            return !is(name, "mc:AlternateContent");
        }
        const char* local = name + 2;
        if (is(local, "p")) {
            enter_paragraph(node);
            return true;
        }
        if (is(local, "r")) {
            read_run(node);
            return false;
        }
        if (is(local, "sdt")) {
            return enter_control(node);
        }
        // Properties hold no content; text boxes and deleted text are not the document's text.
        static const char* const kSkipped[] = {"pPr",   "rPr",      "sdtPr",       "sdtEndPr",
                                               "tblPr", "trPr",     "tcPr",        "tblGrid",
                                               "del",   "moveFrom", "txbxContent", "sectPr"};
        for (const char* skipped : kSkipped) {
            if (is(local, skipped)) {
                return false;
            }
        }
        return true;
    }

    void leave(pugi::xml_node node) {
        const char* name = node.name();
        if (is(name, "w:p")) {
            --paragraph_depth_;
        } else if (!controls_.empty() && controls_.back().node == node) {
            controls_.pop_back();
        }
    }

    void enter_paragraph(pugi::xml_node p) {
        ++paragraph_depth_;
        bool gathered = false;
        std::u16string text;
        for (OpenControl& c : controls_) {
            if (!c.gathers) {
                continue;
            }
            if (!gathered) {
                append_paragraph_text(p, text, nullptr);
                gathered = true;
            }
            std::u16string& to = (*controls_out_)[c.index].value.text;
            if (!c.first) {
                add(to, u"\n");
            }
            c.first = false;
            add(to, text);
        }
        // A text field whose result goes on into this paragraph.
        for (const OpenField& f : fields_) {
            if (f.gathers && f.result) {
                add((*fields_out_)[f.index].value.text, u"\n");
            }
        }
    }

    bool enter_control(pugi::xml_node sdt) {
        if (controls_.size() >= kMaxOpen) {
            return false;
        }
        const pugi::xml_node pr = sdt.child("w:sdtPr");
        ContentControl control;
        control.tag = utf16_value(pr.child("w:tag"));
        control.title = utf16_value(pr.child("w:alias"));
        OpenControl open{sdt, kNone, false};
        if (!control.tag.empty() || !control.title.empty()) {
            control.kind = control_kind(pr);
            const pugi::xml_node checkbox = pr.child("w14:checkbox");
            if (checkbox) {
                control.value.checkbox = true;
                control.value.checked = on_off(checkbox.child("w14:checked"), "w14:val");
            } else if (on_off(pr.child("w:showingPlcHdr"))) {
                // The placeholder's prompt is not a value.
            } else if (paragraph_depth_ > 0) {
                std::u16string text;
                append_paragraph_text(sdt.child("w:sdtContent"), text, nullptr);
                add(control.value.text, text);
            } else {
                open.gathers = true;
            }
            open.index = controls_out_->size();
            controls_out_->push_back(std::move(control));
        }
        controls_.push_back(open);
        return true;
    }

    void read_run(pugi::xml_node run) {
        for (pugi::xml_node child = run.first_child(); child; child = child.next_sibling()) {
            if (is(child.name(), "w:fldChar")) {
                field_char(child);
            } else if (gathering_fields_ > 0) {
                std::u16string text;
                if (append_run_item(child, text)) {
                    for (const OpenField& f : fields_) {
                        if (f.gathers && f.result) {
                            add((*fields_out_)[f.index].value.text, text);
                        }
                    }
                }
            }
        }
    }

    void field_char(pugi::xml_node fld_char) {
        const std::string_view type = fld_char.attribute("w:fldCharType").value();
        if (type == "begin") {
            if (fields_.size() >= kMaxOpen) {
                ++unkept_fields_;
                return;
            }
            fields_.push_back(begin_field(fld_char.child("w:ffData")));
        } else if (unkept_fields_ > 0) {
            if (type == "end") {
                --unkept_fields_;
            }
        } else if (fields_.empty()) {
            return; // a separator or an end without its beginning
        } else if (type == "separate") {
            OpenField& f = fields_.back();
            if (f.gathers && !f.result) {
                ++gathering_fields_;
            }
            f.result = true;
        } else if (type == "end") {
            if (fields_.back().gathers && fields_.back().result) {
                --gathering_fields_;
            }
            fields_.pop_back();
        }
    }

    OpenField begin_field(pugi::xml_node ff_data) {
        OpenField open{kNone, false};
        if (!ff_data) {
            return open; // not a form field; kept open so that nesting stays balanced
        }
        LegacyFormField field;
        field.name = utf16_value(ff_data.child("w:name"));
        if (field.name.empty()) {
            return open;
        }
        if (const pugi::xml_node box = ff_data.child("w:checkBox")) {
            field.value.checkbox = true;
            const pugi::xml_node checked = box.child("w:checked");
            field.value.checked = checked ? on_off(checked) : on_off(box.child("w:default"));
        } else if (const pugi::xml_node list = ff_data.child("w:ddList")) {
            std::u16string text;
            append_utf8(text, shown_entry(list).attribute("w:val").value());
            add(field.value.text, text);
        } else {
            open.gathers = true;
        }
        open.index = fields_out_->size();
        fields_out_->push_back(std::move(field));
        return open;
    }

    void add(std::u16string& to, std::u16string_view text) {
        const std::size_t n = std::min(text.size(), budget_);
        to.append(text.data(), n);
        budget_ -= n;
    }

    std::vector<ContentControl>* controls_out_;
    std::vector<LegacyFormField>* fields_out_;
    std::vector<OpenControl> controls_;
    std::vector<OpenField> fields_;
    std::size_t gathering_fields_ = 0; // open text fields past their separator
    std::size_t unkept_fields_ = 0;    // fields begun beyond the nesting limit, not yet ended
    int paragraph_depth_ = 0;
    std::size_t budget_ = kTextBudget;
};

} // namespace

bool contains_form_fields(pugi::xml_node node) {
    bool found = false;
    for_each_descendant(node, [&](pugi::xml_node n) {
        const char* name = n.name();
        if (is(name, "w:sdt") || is(name, "w:ffData")) {
            found = true;
            return Walk::Stop;
        }
        return Walk::Into;
    });
    return found;
}

void read_form_fields(pugi::xml_node container, std::vector<ContentControl>* controls,
                      std::vector<LegacyFormField>* fields) {
    FormWalker(controls, fields).run(container);
    controls->shrink_to_fit();
    fields->shrink_to_fit();
}

} // namespace velmora::docx::detail
