/*
 * Scores proposed rules by running them on the documents and comparing what they extract with the
 * known fields. A rule counts as taking a field only if it gives the right value in all scored
 * documents; its name is compared afterwards and does not affect the match.
 */
#include "suggest_score.h"

#include <algorithm>

#include "evaluate.h"

namespace velmora::testkit {
namespace {

bool matches(const ExtractContent& content, const KnownField& field) {
    switch (field.kind) {
    case KnownField::Kind::Text: {
        // A null pointer, like a different value, counts as no match.
        const QString* text = as_text(content);
        return text && *text == field.text;
    }
    case KnownField::Kind::Table: {
        const TableRecord* table = as_table(content);
        return table && table->data.size() == field.rows;
    }
    case KnownField::Kind::Picture: {
        const ImageRecord* image = as_image(content);
        return image && image->data == QByteArray::fromStdString(field.picture);
    }
    }
    return false;
}

} // namespace

SuggestScore& SuggestScore::operator+=(const SuggestScore& o) {
    known += o.known;
    found += o.found;
    proposed += o.proposed;
    proposed_known += o.proposed_known;
    named += o.named;
    faults += o.faults;
    return *this;
}

SuggestScore score_suggestions(const std::vector<WordDocument>& documents,
                               const std::vector<std::vector<KnownField>>& fields,
                               const QList<SuggestedRule>& rules) {
    std::vector<std::size_t> scored;
    for (std::size_t d = 0; d < documents.size(); ++d) {
        if (!fields[d].empty()) {
            scored.push_back(d);
        }
    }
    SuggestScore score;
    // With nothing to score, even the number of proposed rules stays 0.
    if (scored.empty()) {
        return score;
    }
    // The first scored document supplies the field names and their number; the others are read by
    // the same index, so they need at least as many fields in the same order.
    const std::vector<KnownField>& names = fields[scored.front()];
    score.known = static_cast<int>(names.size());
    score.proposed = rules.size();
    std::vector<char> found(names.size(), 0);
    for (const SuggestedRule& suggested : rules) {
        std::vector<char> fits(names.size(), 1);
        for (const std::size_t d : scored) {
            const ExtractContent content = extract_by_rule(documents[d], suggested.rule);
            for (std::size_t f = 0; f < names.size(); ++f) {
                // One mismatch rules the field out for good, and later documents skip its
                // comparison.
                fits[f] = fits[f] && matches(content, fields[d][f]);
            }
        }
        // If several fields fit, because their values agree in all scored documents, the first one
        // is taken.
        const auto field = std::find(fits.begin(), fits.end(), 1);
        if (field == fits.end()) {
            score.faults << QStringLiteral("不是已知字段: %1 (%2)")
                                .arg(suggested.rule.name, rule_place_text(suggested.rule));
            continue;
        }
        const std::size_t f = static_cast<std::size_t>(field - fits.begin());
        ++score.proposed_known;
        // Two rules for one field raise proposed_known by 2 but found by only 1, since found is
        // counted from these flags.
        found[f] = 1;
        if (suggested.rule.name == names[f].name) {
            ++score.named;
        } else {
            score.faults
                << QStringLiteral("名称 %1，应为 %2").arg(suggested.rule.name, names[f].name);
        }
    }
    for (std::size_t f = 0; f < names.size(); ++f) {
        if (found[f]) {
            ++score.found;
        } else {
            score.faults << QStringLiteral("未找到: %1").arg(names[f].name);
        }
    }
    return score;
}

// Names are measured against the rules that take a known field, not against all proposed rules.
QString score_line(const SuggestScore& s) {
    return QStringLiteral("%1/%2 字段 · %3/%4 规则是已知字段 · %5/%6 名称是标签")
        .arg(s.found)
        .arg(s.known)
        .arg(s.proposed_known)
        .arg(s.proposed)
        .arg(s.named)
        .arg(s.proposed_known);
}

} // namespace velmora::testkit
