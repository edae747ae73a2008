#pragma once
// How well the rules found from generated forms match the forms' known fields: the figures the
// tests hold and the benchmark prints.

#include <vector>

#include <QString>
#include <QStringList>

#include "form_layouts.h"
#include "suggest_rules.h"
#include "word_document.h"

namespace velmora::testkit {

struct SuggestScore {
    int known = 0;          // fields the documents hold
    int found = 0;          // of those, taken by a proposed rule with the right value everywhere
    int proposed = 0;       // rules proposed
    int proposed_known = 0; // of those, rules that take a known field
    int named = 0;          // of those, rules named as the field's label
    QStringList faults;     // each field missed, rule not known and name not the label

    SuggestScore& operator+=(const SuggestScore& o);
};

// `fields[d]` are the known fields of `documents[d]`, in the same order in each; a document
// without fields (one of another layout) is not scored.
SuggestScore score_suggestions(const std::vector<WordDocument>& documents,
                               const std::vector<std::vector<KnownField>>& fields,
                               const QList<SuggestedRule>& rules);

// "12/12 字段 · 12/13 规则 · 11/12 名称" for a report line.
QString score_line(const SuggestScore& score);

} // namespace velmora::testkit
