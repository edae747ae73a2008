// Form fields named by a rule: content controls by tag or title, then legacy form fields by name.
// The reader has gathered them at load; this only looks them up.

#include <string_view>

#include "docx_reader.h"
#include "field_text.h"
#include "text_util.h"
#include "word_processor.h"

namespace velmora {

QString shown_field_text(const docx::FieldValue& value) {
    if (value.checkbox) {
        return value.checked ? QStringLiteral("☑") : QStringLiteral("☐");
    }
    return text::to_qstring(text::trim(value.text));
}

QString WordProcessor::_extract_content_control(const WordDocument& doc,
                                                const QString& name) const {
    // Controls without a tag or title are not kept, so an empty name matches nothing.
    if (!doc.doc || name.isEmpty()) {
        return {};
    }
    const std::u16string_view key = text::view(name);
    for (const docx::ContentControl& control : doc.doc->content_controls) {
        if (control.tag == key || control.title == key) {
            return shown_field_text(control.value);
        }
    }
    for (const docx::LegacyFormField& field : doc.doc->form_fields) {
        if (field.name == key) {
            return shown_field_text(field.value);
        }
    }
    return {};
}

} // namespace velmora
