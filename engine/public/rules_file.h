#pragma once
// The rules file: a rule set as UTF-8 JSON, {"version": 1, "rules": [RULE, ...]}, read by the
// batch command and saved and loaded by the window. A rules file that does not say what it must
// is refused with a text that names the rule's position (from 1) and the field, e.g.
// "规则 3: 字段 table_index 应为整数".

#include <QByteArray>
#include <QList>
#include <QString>

#include "extract_types.h"
#include "result.h"

namespace velmora {

namespace tasks {
class CancelToken;
} // namespace tasks

// Reads a rule set from the bytes of a rules file; what is wrong in them is Invalid.
Result<QList<ExtractRule>> read_rules(const QByteArray& bytes);
// Reads the rules file at `path`; an error text names the file.
Result<QList<ExtractRule>> read_rules_file(const QString& path);

// Every field of every rule, null for an absent optional field, so that reading the bytes
// back gives the same rules.
QByteArray write_rules(const QList<ExtractRule>& rules);
// Writes atomically: an existing file is replaced only by a complete one, and not after a cancel
// (`cancel`, may be null). A failure's text names the file.
Status write_rules_file(const QString& path, const QList<ExtractRule>& rules,
                        const tasks::CancelToken* cancel = nullptr);

} // namespace velmora
