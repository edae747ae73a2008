#pragma once
// Rules of every type at every edge of a document, and what their results must look like: the
// corpus test runs them on real documents, the extraction fuzz target on whatever the reader
// makes of arbitrary bytes.

#include <string>

#include <QList>
#include <QStringList>

#include "extract_types.h"

namespace velmora::docx {
struct Document;
} // namespace velmora::docx

namespace velmora::testkit {

// Texts the document itself holds, so that keyword rules find something and run past it: two
// units from the start and the middle and one from the end of its first paragraphs, of the
// first cell of its first tables and of the first paragraph of its text boxes and of its
// headers and footers; the tags and titles of its content controls and the names of its form
// fields. No empty text, none twice.
QStringList keywords_of(const docx::Document& doc);

// Keyword rules of every kind with each of `keywords` (and each pair of them) in every place
// to search; rows, cells, placeholders and pictures at the first positions of the first tables,
// at the last ones and just past them; whole tables, tables merged in a mixed order, pictures
// by ordinal (also negative and past the last) and placeholders of the first, the last and a
// missing paragraph.
QList<ExtractRule> edge_rules(const docx::Document& doc, const QStringList& keywords);

// What is wrong with `content` as the result of `rule` on a document whose pictures are
// `images`: empty when nothing. A rule yields its type's shape, texts are well-formed UTF-16,
// and a picture is one of the document's own, the one its ordinal names.
std::string result_fault(const ExtractRule& rule, const ExtractContent& content,
                         const QList<ImageRecord>& images);

} // namespace velmora::testkit
