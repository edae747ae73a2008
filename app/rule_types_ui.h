#pragma once
// The rule types, picture modes and search ranges that the editor offers, each table in the
// order of its combo. Every combo position is found through these tables, so that inserting an
// entry moves the positions and the fields they show together.

#include <QString>
#include <optional>
#include <vector>

#include "extract_types.h"

namespace velmora {

struct RuleTypeChoice {
    QString combo_text;
    RuleType type;
};

const std::vector<RuleTypeChoice>& rule_type_choices();

// The type's position in the type combo; nullopt for a type the editor does not offer
// (placeholder rules come from templates only).
std::optional<int> rule_type_position(RuleType type);
// The type at a position of the type combo; nullopt outside the combo.
std::optional<RuleType> rule_type_at(int position);

// How a picture rule finds its picture.
enum class PictureMode {
    BY_NUMBER,   // the n-th picture of the document
    BY_POSITION, // the picture in a table cell
};

struct PictureModeChoice {
    QString combo_text;
    PictureMode mode;
};

const std::vector<PictureModeChoice>& picture_mode_choices();

int picture_mode_position(PictureMode mode);
// The mode at a position of the picture-mode combo; nullopt outside the combo.
std::optional<PictureMode> picture_mode_at(int position);

// Where a keyword or form-field rule looks ("查找范围").
struct SearchInChoice {
    QString combo_text;
    SearchIn place;
};

const std::vector<SearchInChoice>& search_in_choices();

int search_in_position(SearchIn place);
// The place at a position of the range combo; nullopt outside the combo.
std::optional<SearchIn> search_in_at(int position);
// How the editor and the rule list name a place, e.g. "页眉页脚".
QString search_in_text(SearchIn place);

} // namespace velmora
