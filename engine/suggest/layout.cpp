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
// A document of the layout holds at least this share of the texts most documents hold.
constexpr int kFitPercent = 60;

void add_mark(QSet<QString>& marks, const QString& text, QChar kind) {
    if (text.isEmpty()) {
        return;
    }
    if (const std::optional<Segment> label = first_segment(text)) {
        marks.insert(QLatin1Char('L') + label->keyword);
    } else if (text::code_point_count(text::view(text)) <= kMaxMarkLength) {
        marks.insert(kind + text);
    }
}

QSet<QString> marks_of(const DocumentView& view) {
    QSet<QString> marks;
    for (const QString& p : view.paragraphs) {
        add_mark(marks, p, QLatin1Char('P'));
    }
    for (const TableView& table : view.tables) {
        for (const OutlineRow& row : table.table.rows) {
            for (const OutlineCell& cell : row.cells) {
                add_mark(marks, cell.text, QLatin1Char('C'));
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
    QSet<QString> common;
    for (auto it = documents_with.cbegin(); it != documents_with.cend(); ++it) {
        if (2 * it.value() > static_cast<int>(views.size())) {
            common.insert(it.key());
        }
    }
    Layout layout;
    std::vector<std::size_t> alike;
    for (std::size_t d = 0; d < views.size(); ++d) {
        const int shared = static_cast<int>((marks[d] & common).size());
        if (100 * shared >= kFitPercent * common.size()) {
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
