#include "suggest/labels.h"

#include <QRegularExpression>

#include "text_util.h"

namespace velmora::suggest {
namespace {

// Longer than this, a text before a colon is a sentence, not a label.
constexpr int kMaxLabelLength = 20;

bool is_white(QChar c) {
    return text::is_white(c.unicode());
}

// A label before the colon at `colon`, starting at `begin`: trimmed, label-like.
std::optional<QString> label_at(const QString& line, int begin, int colon) {
    const QString label = text::trim(line.mid(begin, colon - begin));
    if (label.isEmpty() || !is_label_like(label)) {
        return std::nullopt;
    }
    return label;
}

} // namespace

bool is_colon(QChar c) {
    switch (c.unicode()) {
    case u':':
    case u'\uFF1A': // fullwidth colon
    case u'\uFE55': // small colon
    case u'\uFE13': // presentation form for vertical colon
    case u'\u2236': // ratio, typed for a colon in many Chinese documents
    case u'\uFE30': // presentation form for vertical two dot leader
        return true;
    default:
        return false;
    }
}

bool is_label_like(const QString& text) {
    if (text.isEmpty() || text::code_point_count(text::view(text)) > kMaxLabelLength) {
        return false;
    }
    bool letter = false;
    for (const QChar c : text) {
        // The ends of sentences and the colon of another label.
        if (c == u'。' || c == u'；' || c == u';' || c == u'！' || c == u'？' || is_colon(c)) {
            return false;
        }
        letter = letter || c.isLetter();
    }
    return letter;
}

std::optional<Segment> first_segment(const QString& line) {
    for (int i = 0; i < line.size(); ++i) {
        if (!is_colon(line.at(i))) {
            continue;
        }
        const std::optional<QString> label = label_at(line, 0, i);
        if (!label) {
            return std::nullopt;
        }
        return Segment{*label, line.left(i + 1), text::trim(line.mid(i + 1))};
    }
    return std::nullopt;
}

QList<Segment> segments(const QString& line) {
    QList<Segment> out;
    const std::optional<Segment> first = first_segment(line);
    if (!first) {
        return out;
    }
    int label_begin = 0;
    int colon = first->keyword.size() - 1;
    QString label = first->label;
    for (int i = colon + 1; i <= line.size(); ++i) {
        const bool at_end = i == line.size();
        if (!at_end && !is_colon(line.at(i))) {
            continue;
        }
        // A further label: a word after white space, right before this colon.
        int word = i;
        while (!at_end && word > colon + 1 && !is_white(line.at(word - 1))) {
            --word;
        }
        const bool starts_label =
            !at_end && word > colon + 1 && word < i && label_at(line, word, i).has_value();
        if (!at_end && !starts_label) {
            continue;
        }
        const int value_end = at_end ? line.size() : word;
        out << Segment{label, line.mid(label_begin, colon + 1 - label_begin).trimmed(),
                       text::trim(line.mid(colon + 1, value_end - colon - 1))};
        if (!at_end) {
            label_begin = word;
            colon = i;
            label = *label_at(line, word, i);
        }
    }
    return out;
}

QString name_from_label(const QString& label) {
    static const QRegularExpression number(
        QStringLiteral("^(?:[一二三四五六七八九十]+[、.．]|\\d+(?:\\.\\d+)*[、.．]|[（(]["
                       "一二三四五六七八九十\\d]+[）)])"));
    QString name = text::trim(label);
    while (!name.isEmpty() && (is_colon(name.back()) || is_white(name.back()))) {
        name.chop(1);
    }
    const QString without_number = text::trim(QString(name).remove(number));
    return without_number.isEmpty() ? name : without_number;
}

} // namespace velmora::suggest
