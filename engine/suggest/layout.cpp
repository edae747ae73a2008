// The layout most documents share, told by the short texts they have in common (labels,
// headings) and then by the number of tables, which the position rules count.

#include "suggest/layout.h"

#include <algorithm>
#include <map>

#include <QHash>
#include <QSet>

#include "suggest/labels.h"
#include "text_util.h"

namespace velmora::suggest {
namespace {

// Longer texts are values or prose, which documents of one layout seldom share.
constexpr int kMaxMarkLength = 40;
// A document of the layout holds at least this share of what the documents agree on.
constexpr int kFitPercent = 90;

// A short text as a mark; `where` tells apart the same label at another place.
void add_mark(QSet<QString>& marks, const QString& text, const QString& where) {
    if (text.isEmpty()) {
        return;
    }
    if (const std::optional<Segment> label = first_segment(text)) {
        marks.insert(where + QLatin1Char('L') + label->keyword);
    } else if (text::code_point_count(text::view(text)) <= kMaxMarkLength) {
        marks.insert(where + QLatin1Char('T') + text);
    }
}

// Paragraphs by their text alone (a line more above moves no other); cells at the table, row
// and column the rules count, so that a report of another layout with the same labels elsewhere
// does not pass for one of this layout.
QSet<QString> marks_of(const DocumentView& view) {
    QSet<QString> marks;
    for (const QString& p : view.paragraphs) {
        add_mark(marks, p, QString());
    }
    for (int t = 0; t < view.tables.size(); ++t) {
        const OutlineTable& table = view.tables.at(t).table;
        marks.insert(QStringLiteral("%1#%2").arg(t + 1).arg(table.columns));
        for (const OutlineRow& row : table.rows) {
            for (const OutlineCell& cell : row.cells) {
                add_mark(marks, cell.text,
                         QStringLiteral("%1:%2:%3").arg(t + 1).arg(row.row).arg(cell.column));
            }
        }
    }
    return marks;
}

} // namespace

Layout majority_layout(const std::vector<DocumentView>& views) {
    std::vector<QSet<QString>> marks;
    QHash<QString, int> documents_with;
    for (const DocumentView& view : views) {
        marks.push_back(marks_of(view));
        for (const QString& m : marks.back()) {
            ++documents_with[m];
        }
    }
    // A mark counts by how far the documents agree on it: one in every document fully, one in
    // half of them not at all. A value that most reports share ("合格") weighs little, so that
    // a report whose value differs stays in; a report of a like form with other labels, which
    // holds the marks all share but few of the layout's own, falls out.
    const int n = static_cast<int>(views.size());
    QHash<QString, int> weight;
    int whole = 0;
    for (auto it = documents_with.cbegin(); it != documents_with.cend(); ++it) {
        if (2 * it.value() > n) {
            weight.insert(it.key(), 2 * it.value() - n);
            whole += 2 * it.value() - n;
        }
    }
    Layout layout;
    std::vector<std::size_t> alike;
    for (std::size_t d = 0; d < views.size(); ++d) {
        long long held = 0;
        for (const QString& m : marks[d]) {
            held += weight.value(m);
        }
        if (100 * held >= static_cast<long long>(kFitPercent) * whole) {
            alike.push_back(d);
        } else {
            layout.odd.append({d, QStringLiteral("格式与多数文档不同")});
        }
    }
    // The table count most of them have; on a tie, the first document's.
    std::map<int, int> with_count;
    int usual = alike.empty() ? 0 : views[alike.front()].tables.size();
    for (const std::size_t d : alike) {
        const int tables = views[d].tables.size();
        if (++with_count[tables] > with_count[usual]) {
            usual = tables;
        }
    }
    for (const std::size_t d : alike) {
        if (views[d].tables.size() == usual) {
            layout.fitting.push_back(d);
        } else {
            layout.odd.append({d, QStringLiteral("表格数为 %1，多数文档为 %2")
                                      .arg(views[d].tables.size())
                                      .arg(usual)});
        }
    }
    std::sort(layout.odd.begin(), layout.odd.end());
    return layout;
}

} // namespace velmora::suggest
