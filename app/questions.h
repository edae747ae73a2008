#pragma once
// The questions asked before something the user has is replaced: a file on disk, or the rules
// in the list.

#include <QString>

namespace velmora {

class Prompts;

// Whether `path` may be written: nothing is there, or the user agreed to replace it.
bool may_write(Prompts& prompts, const QString& path);

// Whether `incoming` rules from `source` ("模板", "规则文件") may replace the `current` ones:
// there are none, or the user agreed.
bool may_replace_rules(Prompts& prompts, int current, int incoming, const QString& source);

} // namespace velmora
