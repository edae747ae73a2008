#pragma once
// The rule types that the editor offers, in the order of its type combo.

#include <QString>
#include <vector>

#include "extract_types.h"

namespace velmora {

struct RuleTypeChoice {
    QString combo_text;
    RuleType type;
};

const std::vector<RuleTypeChoice>& rule_type_choices();

// Positions in the type combo and the picture-mode combo that the editor branches on.
constexpr int kImageTypeIndex = 6;
constexpr int kContentControlTypeIndex = 7;
constexpr int kImageModePosition = 1; // "使用表格位置"

} // namespace velmora
