#pragma once
// Template placeholders: "[name]" in a template's text, and the place each one stood as its rule
// keeps it. A paragraph's placeholder keeps "段落_N" in its rule's keyword, N the paragraph's
// number in body order from 0; one in a table keeps its cell.

#include <optional>

#include <QString>
#include <QStringList>

namespace velmora {

// The placeholder names in a text, left to right, not overlapping.
QStringList find_placeholders(const QString& text);
// Whether a placeholder names a picture: its lower-cased name holds 图片, 照片, 效果图, image,
// photo, pic or img.
bool is_image_placeholder(const QString& placeholder);

// "段落_N" for the paragraph numbered `index`.
QString paragraph_marker(int index);
// Whether a placeholder rule's keyword names a paragraph rather than a cell.
bool names_paragraph(const QString& keyword);
// The N of "段落_N" in the keyword: its decimal digits up to the next underscore or the end;
// nothing when anything else stands there, or a number beyond int.
std::optional<int> paragraph_number(const QString& keyword);

} // namespace velmora
