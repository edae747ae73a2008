#pragma once
// Rules found from the documents themselves: the places whose content differs from document to
// document, beside labels that are the same in all of them, each turned into the rule that takes
// exactly its value there. Every rule offered has been evaluated on every document it was found
// from and gave that document's value.

#include <functional>
#include <vector>

#include <QList>
#include <QString>

#include "extract_types.h"
#include "ordered_tasks.h"

namespace velmora {

struct WordDocument;

struct SuggestOptions {
    // At most this many documents are read, spread evenly over the set (the first included):
    // the work is bounded however many documents are loaded.
    int sample_limit = 50;
    // Set from any thread to stop between documents; the outcome then says so and holds nothing.
    const tasks::CancelToken* cancel = nullptr;
    // Steps done out of all, each document of the sample read and then checked.
    std::function<void(int done, int total)> on_progress;
};

struct SuggestedRule {
    ExtractRule rule;
    // What the rule gives on the first three documents of the set (fewer when it has fewer).
    QList<ExtractContent> first_values;
};

// A sampled document that is not of the layout most documents share.
struct OddDocument {
    QString path;
    QString reason; // e.g. "表格数为 3，多数文档为 2"
};

struct SuggestOutcome {
    QList<SuggestedRule> rules; // in document order
    QList<OddDocument> odd;     // in the set's order
    int loaded = 0;             // documents of the set with parsed content
    int sampled = 0;            // of those, how many were read
    int fitting = 0;            // of those, how many share the layout the rules come from
    bool cancelled = false;
};

// Needs at least two loaded documents (kSuggestNeedsTwo otherwise). Safe to call on a worker
// thread while nothing changes the documents.
SuggestOutcome suggest_rules(const std::vector<WordDocument>& documents,
                             const SuggestOptions& options = {});

// "至少需要两份同一格式的文档": said when fewer than two documents are loaded.
QString suggest_needs_two_text();

// Where a rule looks, as the proposals list it: "表格1 第2行 第3列", "“检查人：”之后 (页眉页脚)",
// "图片 0"...
QString rule_place_text(const ExtractRule& rule);

// A value as one short line: a text shortened, "[表格 5 行]", "[图片 12 KB]", "[无]".
QString value_summary(const ExtractContent& content, int max_characters = 24);

} // namespace velmora
