#pragma once
// Fixture documents for the extraction tests: built in memory from XML snippets and loaded as
// the document set would hold them.

#include <string>

#include <gtest/gtest.h>

#include "word_document.h"
#include "document_set.h"
#include "docx_builder.h"
#include "docx_reader.h"
#include "evaluate.h"
#include "extraction.h"

namespace velmora::test {

// A fixture whose XML the reader refuses fails the test here, and stands as an empty document.
inline WordDocument load(const testkit::DocxBuilder& builder) {
    docx::OpenResult opened = docx::open_docx(builder.build());
    EXPECT_TRUE(opened) << opened.error;
    if (!opened) {
        opened = docx::open_docx(testkit::DocxBuilder().build());
    }
    return WordDocument(FilePath::from_text(QStringLiteral("/tmp/fixture.docx")), opened.document);
}

// Adds one path, as a file or a folder.
inline AddOutcome add_path(DocumentSet& set, const QString& path, const LoadOptions& options = {}) {
    return set.add({FilePath::from_text(path)}, options);
}

// The lines a person reads for the errors.
inline QStringList lines(const QList<LoadError>& errors) {
    QStringList out;
    for (const LoadError& e : errors) {
        out << e.error.text;
    }
    return out;
}

// A document with nothing in it: no paragraph, table, picture or field.
inline WordDocument empty_document() {
    return load(testkit::DocxBuilder());
}

inline QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// XML snippets for tables whose cells need properties (spans, merges) or pictures.
inline std::string para(const std::string& text) {
    return text.empty() ? "<w:p/>"
                        : "<w:p><w:r><w:t xml:space=\"preserve\">" + testkit::escape_xml(text) +
                              "</w:t></w:r></w:p>";
}
inline std::string tc(const std::string& text, const std::string& tc_pr = {}) {
    return testkit::cell_xml(para(text), tc_pr);
}
inline std::string tr(const std::string& cells, const std::string& tr_pr = {}) {
    return "<w:tr>" + (tr_pr.empty() ? "" : "<w:trPr>" + tr_pr + "</w:trPr>") + cells + "</w:tr>";
}
inline std::string tbl(int grid_columns, const std::string& rows) {
    std::string grid = "<w:tblGrid>";
    for (int i = 0; i < grid_columns; ++i) {
        grid += "<w:gridCol w:w=\"2000\"/>";
    }
    return "<w:tbl><w:tblPr/>" + grid + "</w:tblGrid>" + rows + "</w:tbl>";
}
inline const std::string kSpan2 = "<w:gridSpan w:val=\"2\"/>";
inline const std::string kMergeStart = "<w:vMerge w:val=\"restart\"/>";
inline const std::string kMergeOn = "<w:vMerge/>";

} // namespace velmora::test
