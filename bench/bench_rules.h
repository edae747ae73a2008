#pragma once
// The rules the benchmarks evaluate on the form documents of form_generator.h.

#include <QList>

#include "extract_types.h"

namespace velmora::bench {

// Eight rules of every kind, each of which finds something in every form document: keyword
// after, between two keywords, paragraph under a heading, a cell, a row, two tables merged, a
// picture by its cell and one by its ordinal.
QList<ExtractRule> eight_rules();

} // namespace velmora::bench
