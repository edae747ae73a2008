#pragma once
// The rule types and picture modes that the editor offers, each table in the order of its
// combo. Every combo position is found through these tables, so that inserting an entry moves
// the positions and the fields they show together.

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

} // namespace velmora
