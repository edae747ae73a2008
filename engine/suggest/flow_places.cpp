// A flow of paragraphs (the body's, a text box's, the headers' and footers'): lines that stand
// once in every document, in the same order, anchor the flows to each other; a labelled anchor
// whose value varies gives keyword rules, and the paragraphs between a constant anchor and the
// next give the rule that takes the paragraphs under it.

#include <QHash>

#include "suggest/places.h"

namespace velmora::suggest {
namespace {

// What lines that are the same line in every document share: a label, or the whole text.
QString key_of(const QString& line) {
    if (line.isEmpty()) {
        return {};
    }
    if (const std::optional<Segment> segment = first_segment(line)) {
        return QLatin1Char('L') + segment->keyword;
    }
    return QLatin1Char('P') + line;
}

// The anchors' positions, anchor by anchor and within one document by document: lines whose
// key stands exactly once in every flow, kept in the first flow's order where every other flow
// has them in that order too.
std::vector<std::vector<int>> anchors(const Views& views, SearchIn where) {
    std::vector<QHash<QString, int>> positions(views.size());
    QHash<QString, int> documents_once;
    for (std::size_t d = 0; d < views.size(); ++d) {
        QHash<QString, int> seen;
        const QStringList& flow = views[d]->flow(where);
        for (int i = 0; i < flow.size(); ++i) {
            const QString key = key_of(flow.at(i));
            if (!key.isEmpty()) {
                positions[d].insert(key, i);
                ++seen[key];
            }
        }
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (it.value() == 1) {
                ++documents_once[it.key()];
            }
        }
    }
    std::vector<std::vector<int>> out;
    std::vector<int> last(views.size(), -1);
    const QStringList& reference = views.front()->flow(where);
    for (const QString& line : reference) {
        const QString key = key_of(line);
        if (key.isEmpty() || documents_once.value(key) != static_cast<int>(views.size())) {
            continue;
        }
        std::vector<int> at(views.size());
        bool in_order = true;
        for (std::size_t d = 0; d < views.size() && in_order; ++d) {
            at[d] = positions[d].value(key);
            in_order = at[d] > last[d];
        }
        if (in_order) {
            last = at;
            out.push_back(std::move(at));
        }
    }
    return out;
}

// The non-empty lines strictly between two positions, run together as the paragraph rule joins
// them.
QString between(const QStringList& flow, int after, int before) {
    QString out;
    for (int i = after + 1; i < before; ++i) {
        out += flow.at(i);
    }
    return out;
}

ExtractRule keyword_rule(RuleType type, const QString& keyword, const QString& keyword2,
                         SearchIn where) {
    ExtractRule rule;
    rule.type = type;
    rule.keyword = keyword;
    rule.keyword2 = keyword2;
    rule.search_in = where;
    return rule;
}

} // namespace

bool add_line_places(const QStringList& lines, SearchIn where, const Order& order,
                     const QString& next_keyword, std::vector<Place>& out) {
    std::vector<QList<Segment>> found;
    bool same_labels = true;
    for (const QString& line : lines) {
        found.push_back(segments(line));
        const QList<Segment>& first = found.front();
        const QList<Segment>& these = found.back();
        same_labels = same_labels && these.size() == first.size();
        for (int i = 0; same_labels && i < these.size(); ++i) {
            same_labels = these.at(i).keyword == first.at(i).keyword;
        }
    }
    // Labels that differ between the documents: the first colon alone starts a label.
    if (!same_labels || found.front().isEmpty()) {
        const std::optional<Segment> reference = first_segment(lines.front());
        for (std::size_t d = 0; d < found.size(); ++d) {
            const std::optional<Segment> first = first_segment(lines.at(static_cast<int>(d)));
            if (!reference || !first || first->keyword != reference->keyword) {
                return false;
            }
            found[d] = {*first};
        }
    }
    const QList<Segment>& labels = found.front();
    bool any = false;
    for (int i = 0; i < labels.size(); ++i) {
        std::vector<Value> values;
        for (const QList<Segment>& s : found) {
            values.push_back(Value::of_text(s.at(i).value));
        }
        if (!varies(values)) {
            continue;
        }
        any = true;
        Place place;
        place.order = order;
        place.order.part = i + 1;
        place.name = name_from_label(labels.at(i).label);
        place.values = std::move(values);
        const QString& keyword = labels.at(i).keyword;
        if (i + 1 < labels.size()) {
            // The next label ends this value: just the value, even an empty one.
            place.candidates << keyword_rule(RuleType::KEYWORD_BETWEEN, keyword,
                                             labels.at(i + 1).keyword, where);
        } else {
            place.candidates << keyword_rule(RuleType::KEYWORD_AFTER, keyword, {}, where);
            // Where the value is empty, the text after a label reaches into the next line.
            if (!next_keyword.isEmpty()) {
                place.candidates << keyword_rule(RuleType::KEYWORD_BETWEEN, keyword, next_keyword,
                                                 where);
            }
        }
        out.push_back(std::move(place));
    }
    return any;
}

void find_flow_places(const Views& views, SearchIn where, std::vector<Place>& out) {
    const std::vector<std::vector<int>> found = anchors(views, where);
    const int section = section_of(where);
    for (std::size_t a = 0; a < found.size(); ++a) {
        const std::vector<int>& at = found[a];
        const QString& heading = views.front()->flow(where).at(at.front());
        QString next_keyword;
        if (a + 1 < found.size()) {
            const QString& next = views.front()->flow(where).at(found[a + 1].front());
            const std::optional<Segment> label = first_segment(next);
            next_keyword = label ? label->keyword : next;
        }
        QStringList lines;
        std::vector<Value> under;
        for (std::size_t d = 0; d < views.size(); ++d) {
            const QStringList& flow = views[d]->flow(where);
            lines << flow.at(at[d]);
            const int next = a + 1 < found.size() ? found[a + 1][d] : flow.size();
            under.push_back(Value::of_text(between(flow, at[d], next)));
        }
        const Order order{section, 2 * at.front() + 1, 0, 0, 0, 0};
        if (add_line_places(lines, where, order, next_keyword, out) || !varies(under)) {
            continue;
        }
        // A constant line with varying paragraphs under it: a heading and its text.
        const std::optional<Segment> label = first_segment(heading);
        const QString name = name_from_label(label ? label->label : heading);
        if (!is_label_like(name)) {
            continue;
        }
        Place place;
        place.order = order;
        place.order.part = 1000; // after the line's own labels
        place.name = name;
        place.values = std::move(under);
        place.candidates << keyword_rule(RuleType::PARAGRAPH, heading, {}, where)
                         << keyword_rule(RuleType::KEYWORD_AFTER, heading, {}, where);
        out.push_back(std::move(place));
    }
}

} // namespace velmora::suggest
