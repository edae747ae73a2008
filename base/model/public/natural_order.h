#pragma once
// Names in the order a file manager shows them: runs of digits by their value ("report_2"
// before "report_10"), everything else by code point, case-insensitively. The folder walk, the
// file list and velmora-cli all order by it, so that one batch reads the same everywhere.

#include <QString>

namespace velmora {

// Negative, zero or positive as `a` comes before, with or after `b`. Names that differ only in
// case or in leading zeros are still told apart (by their code points), so that the order is
// total and the same on every run.
int natural_compare(const QString& a, const QString& b);

inline bool natural_less(const QString& a, const QString& b) {
    return natural_compare(a, b) < 0;
}

} // namespace velmora
