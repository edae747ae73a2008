// Keyword extraction: the text after a keyword, between two keywords, and under a heading.
// In the body all three search the paragraphs first, then the cells of the tables; a place
// outside the body (text boxes, headers and footers) is one flow of paragraphs, searched as
// the body's paragraphs are. The texts are read as views into the loaded document; only a
// result becomes a QString.

#include <optional>
#include <string_view>
#include <vector>

#include "docx_reader.h"
#include "heading.h"
#include "search_places.h"
#include "text_util.h"
#include "extraction.h"

namespace velmora {
namespace {

using Text = std::u16string_view;

// What follows the first occurrence of `keyword` in `t`, or nothing when it does not occur.
std::optional<Text> remainder_after(Text t, Text keyword) {
    const std::size_t at = t.find(keyword);
    if (at == Text::npos) {
        return std::nullopt;
    }
    return t.substr(at + keyword.size());
}

// Calls step(text) for each cell of a table, row by row, in the order the rows list them.
// A merged cell is listed at several positions; it is visited once, where the walk first
// meets it, so that a label in a merged cell is never taken as its own value. `step` answers
// whether to stop; the walk gives back whether it was stopped.
template <class Step>
bool walk_cells_once(const docx::Table& table, std::vector<char>& seen, Step&& step) {
    seen.assign(table.cells.size(), 0);
    for (const std::vector<std::uint32_t>& row : table.rows) {
        for (const std::uint32_t id : row) {
            if (id >= seen.size() || seen[id]) {
                continue;
            }
            seen[id] = 1;
            if (step(Text(table.cells[id].text))) {
                return true;
            }
        }
    }
    return false;
}

QString join_with_spaces(const std::vector<Text>& parts, std::optional<Text> last = {}) {
    QString out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += QLatin1Char(' ');
        }
        out += text::to_qstring(parts[i]);
    }
    if (last) {
        out += QLatin1Char(' ');
        out += text::to_qstring(*last);
    }
    return out;
}

// The text after a keyword, or in the next non-empty unit once the keyword's own unit has
// nothing after it.
struct AfterSearch {
    Text keyword;
    bool armed = false;

    std::optional<Text> step(Text t) {
        if (armed) {
            const Text value = text::trim(t);
            if (value.empty()) {
                return std::nullopt;
            }
            return value;
        }
        const std::optional<Text> rest = remainder_after(t, keyword);
        if (!rest) {
            return std::nullopt;
        }
        const Text value = text::drop_leading_separators(text::trim(*rest));
        if (!value.empty()) {
            return value;
        }
        armed = true;
        return std::nullopt;
    }
};

// The text between a start and an end keyword, possibly over several units. A found result
// is final; otherwise the units after the start keyword are collected in `parts`.
struct BetweenSearch {
    Text start_kw;
    Text end_kw;
    bool armed = false;
    std::vector<Text> parts;

    void reset() {
        armed = false;
        parts.clear();
    }

    std::optional<QString> step(Text t) {
        if (!armed) {
            const std::optional<Text> rest = remainder_after(t, start_kw);
            if (!rest) {
                return std::nullopt;
            }
            const std::size_t end = rest->find(end_kw);
            if (end != Text::npos) {
                return text::to_qstring(text::trim(rest->substr(0, end)));
            }
            const Text value = text::drop_leading_separators(text::trim(*rest));
            if (!value.empty()) {
                return text::to_qstring(value);
            }
            armed = true;
            return std::nullopt;
        }
        const std::size_t end = t.find(end_kw);
        if (end != Text::npos) {
            const Text before = text::trim(t.substr(0, end));
            if (parts.empty()) {
                return text::to_qstring(before);
            }
            return join_with_spaces(parts, before);
        }
        const Text value = text::trim(t);
        if (!value.empty()) {
            parts.push_back(value);
        }
        return std::nullopt;
    }
};

// The paragraph passes: a unit step over each paragraph in turn until one gives a result.
std::optional<Text> after_in(const std::vector<docx::Paragraph>& paragraphs, AfterSearch& search) {
    for (const docx::Paragraph& p : paragraphs) {
        if (const std::optional<Text> found = search.step(p.text)) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<QString> between_in(const std::vector<docx::Paragraph>& paragraphs,
                                  BetweenSearch& search) {
    for (const docx::Paragraph& p : paragraphs) {
        if (std::optional<QString> found = search.step(p.text)) {
            return found;
        }
    }
    return std::nullopt;
}

// The text under the first paragraph that holds the keyword, or nothing when none does.
std::optional<QString> paragraph_in(const std::vector<docx::Paragraph>& paragraphs, Text kw) {
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const std::optional<Text> rest = remainder_after(paragraphs[i].text, kw);
        if (!rest) {
            continue;
        }
        // The heading's own remainder is not trimmed: its white space is the author's.
        QString out = text::to_qstring(text::drop_leading_separators(*rest));
        for (std::size_t j = i + 1; j < paragraphs.size(); ++j) {
            const Text line = text::trim(paragraphs[j].text);
            if (line.empty() || is_heading(line)) {
                break;
            }
            out += text::to_qstring(line);
        }
        return out;
    }
    return std::nullopt;
}

// The body: its paragraphs, then the cells of its tables, table by table.
QString after_in_body(const docx::Document& d, Text keyword) {
    AfterSearch search{keyword};
    if (const std::optional<Text> found = after_in(d.paragraphs, search)) {
        return text::to_qstring(*found);
    }
    std::vector<char> seen;
    for (const docx::Table& table : d.tables) {
        search.armed = false; // a keyword left armed never reaches into another table
        std::optional<Text> found;
        if (walk_cells_once(table, seen,
                            [&](Text t) { return (found = search.step(t)).has_value(); })) {
            return text::to_qstring(*found);
        }
    }
    return {};
}

QString between_in_body(const docx::Document& d, Text start_kw, Text end_kw) {
    BetweenSearch search{start_kw, end_kw, false, {}};
    if (std::optional<QString> found = between_in(d.paragraphs, search)) {
        return *found;
    }
    std::vector<char> seen;
    for (const docx::Table& table : d.tables) {
        search.reset(); // what the paragraphs or an earlier table collected is dropped
        std::optional<QString> found;
        if (walk_cells_once(table, seen,
                            [&](Text t) { return (found = search.step(t)).has_value(); })) {
            return *found;
        }
    }
    // An end keyword never found: what the last place searched collected stands as the result.
    return join_with_spaces(search.parts);
}

QString paragraph_in_body(const docx::Document& d, Text kw) {
    if (std::optional<QString> found = paragraph_in(d.paragraphs, kw)) {
        return *found; // the table pass is not tried, whatever the paragraphs gave
    }
    std::vector<char> seen;
    for (const docx::Table& table : d.tables) {
        std::optional<Text> rest;
        if (walk_cells_once(table, seen,
                            [&](Text t) { return (rest = remainder_after(t, kw)).has_value(); })) {
            return text::to_qstring(text::drop_leading_separators(*rest));
        }
    }
    return {};
}

} // namespace

namespace extraction {

QString _extract_keyword_after(const WordDocument& doc, const QString& keyword, SearchIn where) {
    if (keyword.isEmpty()) {
        return {};
    }
    const Text kw = text::view(keyword);
    return search_places(
        doc.content(), where, [&] { return after_in_body(doc.content(), kw); },
        [&](const docx::Story& story) {
            AfterSearch search{kw};
            const std::optional<Text> found = after_in(story.paragraphs, search);
            return found ? text::to_qstring(*found) : QString();
        });
}

QString _extract_keyword_between(const WordDocument& doc, const QString& start_kw, const QString& end_kw,
                        SearchIn where) {
    if (start_kw.isEmpty()) {
        return {};
    }
    if (end_kw.isEmpty()) {
        return _extract_keyword_after(doc, start_kw, where);
    }
    const Text start = text::view(start_kw);
    const Text end = text::view(end_kw);
    return search_places(
        doc.content(), where, [&] { return between_in_body(doc.content(), start, end); },
        [&](const docx::Story& story) {
            BetweenSearch search{start, end, false, {}};
            std::optional<QString> found = between_in(story.paragraphs, search);
            return found ? *found : join_with_spaces(search.parts);
        });
}

QString _extract_paragraph_containing(const WordDocument& doc, const QString& keyword, SearchIn where) {
    if (keyword.isEmpty()) {
        return {};
    }
    const Text kw = text::view(keyword);
    return search_places(
        doc.content(), where, [&] { return paragraph_in_body(doc.content(), kw); },
        [&](const docx::Story& story) {
            return paragraph_in(story.paragraphs, kw).value_or(QString());
        });
}

} // namespace extraction
} // namespace velmora
