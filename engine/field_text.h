#pragma once
// What a form field shows, as the form-field rule gives it.

#include <QString>

namespace velmora {

namespace docx {
struct FieldValue;
}

// The shown text trimmed; "☑" or "☐" for a checkbox.
QString shown_field_text(const docx::FieldValue& value);

} // namespace velmora
