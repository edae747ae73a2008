#pragma once
// Realistic form documents for the benchmarks: Word-like markup (run properties on every run,
// paragraph properties, a section with a header and a footer), about two pages of Chinese text,
// two tables one of which has a merged cell, a picture in a cell and one in the body.

#include <string>

#include <QString>

namespace velmora::bench {

// The bytes of form document number `index`; the values differ per index, the layout does not.
std::string form_document(int index);

// A PNG with the noise of a photograph, so that it compresses as little as a real one.
std::string photo_png(int width, int height, int seed);

// Writes `count` form documents named form_00001.docx ... into `folder`; gives the total size.
qint64 write_form_documents(const QString& folder, int count);

// Peak resident memory of this process so far, in bytes.
qint64 peak_rss_bytes();

} // namespace velmora::bench
