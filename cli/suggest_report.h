#pragma once
// What --suggest-rules says on stderr: the documents that were not of the usual layout, then
// one line per proposed rule with its values on the first three documents.

#include <QStringList>

namespace velmora {
struct SuggestOutcome;
}

namespace velmora::cli {

QStringList suggest_report_lines(const SuggestOutcome& outcome);

} // namespace velmora::cli
