// Form fields named by a rule: content controls by tag or title, then legacy form fields by name,
// in the body or in the places the rule names. The reader has gathered them at load; this only
// looks them up.

#include <string_view>

#include "docx_reader.h"
#include "extraction.h"
#include "field_text.h"
#include "search_places.h"
#include "text_util.h"

namespace velmora {

QString shown_field_text(const docx::FieldValue& value) {
    if (value.checkbox) {
        return value.checked ? QStringLiteral("☑") : QStringLiteral("☐");
    }
    return text::to_qstring(text::trim(value.text));
}

namespace {

// The first control whose tag or title is `key`, else the first legacy field of that name.
QString control_in(const std::vector<docx::ContentControl>& controls,
                   const std::vector<docx::LegacyFormField>& fields, std::u16string_view key) {
    for (const docx::ContentControl& control : controls) {
        if (control.tag == key || control.title == key) {
            return shown_field_text(control.value);
        }
    }
    for (const docx::LegacyFormField& field : fields) {
        if (field.name == key) {
            return shown_field_text(field.value);
        }
    }
    return {};
}

} // namespace

namespace extraction {

QString _extract_content_control(const WordDocument& doc, const QString& name, SearchIn where) {
    // Controls without a tag or title are not kept, so an empty name matches nothing.
    if (name.isEmpty()) {
        return {};
    }
    const docx::Document& d = doc.content();
    const std::u16string_view key = text::view(name);
    return search_places(
        d, where, [&] { return control_in(d.content_controls, d.form_fields, key); },
        [&](const docx::Story& story) {
            return control_in(story.content_controls, story.form_fields, key);
        });
}

} // namespace extraction
} // namespace velmora
