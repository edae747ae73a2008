#pragma once
// Fixture documents for the extraction tests: built in memory from XML snippets and loaded as
// the document set would hold them.

#include <string>

#include <gtest/gtest.h>

#include "docx_builder.h"
#include "docx_reader.h"
#include "word_processor.h"

namespace velmora::test {

inline WordDocument load(const testkit::DocxBuilder& builder) {
    const docx::OpenResult opened = docx::open_docx(builder.build());
    EXPECT_TRUE(opened) << opened.error;
    return WordDocument{QStringLiteral("/tmp/fixture.docx"), QStringLiteral("fixture.docx"),
                        opened.document};
}

// A document that was added while no file existed at its path: no parsed content.
inline WordDocument unparsed() {
    return WordDocument{QStringLiteral("/nowhere.docx"), QStringLiteral("nowhere.docx"), nullptr};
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
