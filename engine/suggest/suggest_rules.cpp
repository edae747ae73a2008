// Suggesting rules: a sample of the documents read, the layout most of them share, the places
// that vary in it, the rule that proves to take each, in document order with the labels' names.

#include "suggest_rules.h"

#include <algorithm>

#include <QSet>

#include "suggest/layout.h"
#include "suggest/verify.h"
#include "evaluate.h"
#include "word_document.h"

namespace velmora {
namespace {

using suggest::Place;

// At most `limit` documents, spread evenly over the set; the first always among them.
std::vector<const WordDocument*> spread(const std::vector<const WordDocument*>& loaded, int limit) {
    const std::size_t n = loaded.size();
    const std::size_t k = std::min(n, static_cast<std::size_t>(std::max(limit, 2)));
    std::vector<const WordDocument*> out;
    for (std::size_t i = 0; i < k; ++i) {
        out.push_back(loaded[i * n / k]);
    }
    return out;
}

struct Proven {
    const Place* place;
    ExtractRule rule;
    QString name;
};

// A form field read also as the text of its line, or a value that a header repeats from the
// body, is one field: the form field, else the body's, is kept.
bool same_field(const Proven& kept, const Proven& other) {
    if (kept.rule == other.rule) {
        return true;
    }
    const bool kept_control = kept.rule.type == RuleType::CONTENT_CONTROL;
    const bool other_control = other.rule.type == RuleType::CONTENT_CONTROL;
    return (kept_control != other_control ||
            kept.place->order.section != other.place->order.section) &&
           kept.place->values == other.place->values;
}

std::vector<Proven> without_repeats(std::vector<Proven> proven) {
    std::stable_sort(proven.begin(), proven.end(), [](const Proven& a, const Proven& b) {
        const bool a_control = a.rule.type == RuleType::CONTENT_CONTROL;
        const bool b_control = b.rule.type == RuleType::CONTENT_CONTROL;
        if (a_control != b_control) {
            return a_control;
        }
        return a.place->order.section < b.place->order.section;
    });
    std::vector<Proven> kept;
    std::vector<char> renamed;
    for (const Proven& p : proven) {
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&](const Proven& k) { return same_field(k, p); });
        if (same == kept.end()) {
            kept.push_back(p);
            renamed.push_back(0);
            continue;
        }
        // A form field takes the label its line gives it ("联系电话：" before a field "phone").
        const std::size_t at = static_cast<std::size_t>(same - kept.begin());
        if (!renamed[at] && same->rule.type == RuleType::CONTENT_CONTROL &&
            p.rule.type != RuleType::CONTENT_CONTROL &&
            same->place->order.section == p.place->order.section) {
            same->name = p.name;
            renamed[at] = 1;
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Proven& a, const Proven& b) {
        return a.place->order < b.place->order;
    });
    return kept;
}

// "检查人", "检查人 (2)", ...: a name that is taken gets the first free number.
QString free_name(const QString& name, QSet<QString>& taken) {
    QString candidate = name;
    for (int n = 2; taken.contains(candidate); ++n) {
        candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
    }
    taken.insert(candidate);
    return candidate;
}

} // namespace

QString suggest_needs_two_text() {
    return QStringLiteral("至少需要两份同一格式的文档");
}

SuggestOutcome suggest_rules(const std::vector<WordDocument>& documents,
                             const SuggestOptions& options) {
    SuggestOutcome outcome;
    std::vector<const WordDocument*> loaded;
    for (const WordDocument& doc : documents) {
        loaded.push_back(&doc);
    }
    outcome.loaded = static_cast<int>(loaded.size());
    if (loaded.size() < 2) {
        return outcome;
    }
    const std::vector<const WordDocument*> sample = spread(loaded, options.sample_limit);
    outcome.sampled = static_cast<int>(sample.size());
    const int total = 2 * outcome.sampled;
    int done = 0;
    const auto step = [&] {
        if (options.on_progress) {
            options.on_progress(++done, total);
        }
        outcome.cancelled = tasks::stop_requested(options.cancel);
        return !outcome.cancelled;
    };
    std::vector<suggest::DocumentView> views;
    for (const WordDocument* doc : sample) {
        views.push_back(suggest::view_of(*doc));
        if (!step()) {
            return outcome;
        }
    }
    const suggest::Layout layout = suggest::majority_layout(views);
    for (const auto& [at, reason] : layout.odd) {
        outcome.odd << OddDocument{views[at].path, reason};
    }
    outcome.fitting = static_cast<int>(layout.fitting.size());
    if (layout.fitting.size() < 2) {
        return outcome;
    }
    suggest::Views group;
    std::vector<const WordDocument*> group_documents;
    for (const std::size_t at : layout.fitting) {
        group.push_back(&views[at]);
        group_documents.push_back(sample[at]);
    }
    std::vector<Place> places;
    suggest::find_flow_places(group, SearchIn::BODY, places);
    suggest::find_table_places(group, places);
    suggest::find_picture_places(group, places);
    suggest::find_field_places(group, places);
    suggest::find_flow_places(group, SearchIn::TEXT_BOXES, places);
    suggest::find_flow_places(group, SearchIn::HEADERS_FOOTERS, places);

    // The documents that did not fit still count as steps done.
    done += outcome.sampled - static_cast<int>(group_documents.size());
    const std::vector<int> chosen = suggest::proven_candidates(places, group_documents, step);
    if (outcome.cancelled) {
        return outcome;
    }
    std::vector<Proven> proven;
    for (std::size_t p = 0; p < places.size(); ++p) {
        if (chosen[p] >= 0) {
            proven.push_back({&places[p], places[p].candidates.at(chosen[p]), places[p].name});
        }
    }
    QSet<QString> taken;
    for (Proven& p : without_repeats(std::move(proven))) {
        p.rule.name = free_name(p.name, taken);
        SuggestedRule suggested{p.rule, {}};
        for (std::size_t d = 0; d < loaded.size() && d < 3; ++d) {
            suggested.first_values << extract_by_rule(*loaded[d], p.rule);
        }
        outcome.rules << std::move(suggested);
    }
    return outcome;
}

} // namespace velmora
