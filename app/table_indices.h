#pragma once
// Reading the table numbers that the user types.

#include <utility>

#include <QList>
#include <QString>

namespace velmora {

// The table numbers typed as "1", "1,2,3", "1-3" or mixed, in any Unicode decimal digits:
// ascending, no repeats, never empty ([1] when nothing can be read), and the first of them.
std::pair<QList<int>, int> parse_table_indices(const QString& text);

} // namespace velmora
