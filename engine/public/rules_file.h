#pragma once
// The rules file: a rule set as UTF-8 JSON, {"version": 1, "rules": [RULE, ...]}, read by the
// batch command and saved and loaded by the window. Errors are values: a text that names the
// rule's position (from 1) and the field, e.g. "规则 3: 字段 table_index 应为整数".

#include <QByteArray>
#include <QList>
#include <QString>

#include "extract_types.h"

namespace velmora {

struct RulesReadResult {
    QList<ExtractRule> rules;
    QString error; // empty on success

    explicit operator bool() const { return error.isEmpty(); }
};

// Reads a rule set from the bytes of a rules file.
RulesReadResult read_rules(const QByteArray& bytes);
// Reads the rules file at `path`; an error text names the file.
RulesReadResult read_rules_file(const QString& path);

// Every field of every rule, null for an absent optional field, so that reading the bytes
// back gives the same rules.
QByteArray write_rules(const QList<ExtractRule>& rules);
// Writes atomically: an existing file is replaced only by a complete one. On failure gives
// false with a text naming the file.
bool write_rules_file(const QString& path, const QList<ExtractRule>& rules, QString* error);

} // namespace velmora
