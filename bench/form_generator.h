#pragma once
// Realistic form documents for the benchmarks: Word-like markup (run properties on every run,
// paragraph properties, a section), about two pages of Chinese text, two tables one of which
// has a merged cell, a picture in a cell and one in the body.

#include <string>

#include <QList>
#include <QString>

#include "extract_types.h"

namespace velmora::bench {

// The bytes of form document number `index`; the values differ per index, the layout does not.
std::string form_document(int index);

// Writes `count` form documents named form_00001.docx ... into `folder`; gives the total size.
qint64 write_form_documents(const QString& folder, int count);

// Eight rules of every kind that hit on every form document: keyword after, between two
// keywords, paragraph under a heading, a cell, a row, two tables merged, a picture by its cell
// and one by its ordinal.
QList<ExtractRule> form_rules();

// Peak resident memory of this process so far, in bytes.
qint64 peak_rss_bytes();

} // namespace velmora::bench
