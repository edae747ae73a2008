#pragma once
// Documents that several engine tests read: positions with spans and short rows, pictures in
// cells and out of them, and tables with every kind of merge and a nested table.

#include <string>

#include "engine_test_util.h"
#include "relationship_types.h"

namespace velmora::test {

using opc::kHyperlinkRelationship;
using opc::kImageRelationship;

inline std::string cell_runs(const std::string& runs) {
    return testkit::cell_xml("<w:p>" + runs + "</w:p>");
}

inline std::string group_run(const std::string& rel_id) {
    return "<w:r><w:drawing><wp:anchor><a:graphic><a:graphicData "
           "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\"><wpg:wgp "
           "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\">"
           "<wpg:grpSpPr/><pic:pic><pic:blipFill><a:blip r:embed=\"" +
           rel_id +
           "\"/></pic:blipFill></pic:pic></wpg:wgp></a:graphicData></a:graphic></wp:anchor>"
           "</w:drawing></w:r>";
}

inline std::string vml_run(const std::string& rel_id) {
    return "<w:r><w:pict><v:shape><v:imagedata r:id=\"" + rel_id + "\"/></v:shape></w:pict></w:r>";
}

struct Pictures {
    ImageRecord a{QStringLiteral("media/a.png"), QByteArray("AAAA"), QStringLiteral("image/png")};
    ImageRecord b{QStringLiteral("media/b.jpg"), QByteArray("BBBBBB"),
                  QStringLiteral("image/jpeg")};
    ImageRecord c{QStringLiteral("media/c.gif"), QByteArray("CC"), QStringLiteral("image/gif")};
    ImageRecord d{QStringLiteral("media/d.png"), QByteArray("D"), QStringLiteral("image/png")};
};

// Relationships, in order: B, A, an external picture, a hyperlink, C (shown only as VML), a
// picture whose part is missing, D (shown nowhere). Pictures appear in the text as A before B.
inline WordDocument pictures_document() {
    const std::string row1 =
        tr(cell_runs(testkit::picture_run("rIdA")) +
           cell_runs(testkit::picture_run("rIdB") + testkit::picture_run("rIdA")) +
           cell_runs(testkit::drawing_run_without_blip()) + cell_runs(vml_run("rIdC")));
    const std::string row2 =
        tr(cell_runs(group_run("rIdB")) +
           cell_runs(testkit::picture_run("rIdLink") + testkit::picture_run("rIdB")) +
           cell_runs(testkit::picture_run("rIdGone") + testkit::picture_run("rIdB")) + tc(""));
    const std::string row3 = tr(tc("a") + tc("b"), "<w:gridAfter w:val=\"2\"/>");
    return load(
        testkit::DocxBuilder()
            .xml("<w:p>" + testkit::picture_run("rIdB") + testkit::picture_run("rIdB") + "</w:p>")
            .xml(tbl(4, row1 + row2 + row3))
            .image("rIdB", "BBBBBB", "media/b.jpg", "image/jpeg")
            .image("rIdA", "AAAA", "media/a.png")
            .relationship("rIdExt", kImageRelationship, "http://example.com/x.png", true)
            .relationship("rIdLink", kHyperlinkRelationship, "http://example.com/", true)
            .image("rIdC", "CC", "media/c.gif", "image/gif")
            .relationship("rIdGone", kImageRelationship, "media/gone.png")
            .image("rIdD", "D", "media/d.png"));
}

// Table 1: a spaced cell with a line break, a row listing a spanned cell twice, a short row.
// Table 2: two columns. Table 3: five columns.
inline WordDocument positions_document() {
    const std::string t1 = tbl(3, tr(tc(" \u3000甲 乙\u00A0") + tc("b") + tc("c")) +
                                      tr(tc("宽", kSpan2) + tc("d")) + tr(tc("短")));
    return load(testkit::DocxBuilder()
                    .paragraph("前言")
                    .xml(t1)
                    .table({{"x1", "y1"}, {"x2", "y2"}})
                    .table({{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "10"}}));
}

// Table 1: a vertical merge over three rows beside a plain column, then a new cell.
// Table 2: an orphan continuation; a merge of a two-column span; a row skipping grid columns.
// Table 3: a merge shifted by gridBefore, and a cell holding a nested table with a picture
// (nested tables have no number; the picture is numbered, in no cell).
inline WordDocument merged_cells_document() {
    const std::string t1 = tbl(
        2, tr(tc("top", kMergeStart) + tc("1")) + tr(tc("", kMergeOn) + tc("2")) +
               tr(tc("", "<w:vMerge w:val=\"continue\"/>") + tc("3")) + tr(tc("new") + tc("4")));
    const std::string t2 =
        tbl(3, tr(tc("orphan", kMergeOn) + tc("c", kSpan2)) +
                   tr(tc("m", kSpan2 + kMergeStart) + tc("a")) +
                   tr(tc("", kSpan2 + kMergeOn) + tc("b")) +
                   tr(tc("mid"), "<w:gridBefore w:val=\"1\"/><w:gridAfter w:val=\"1\"/>"));
    const std::string nested = tbl(
        1, tr(tc("inner") + testkit::cell_xml("<w:p>" + testkit::picture_run("rIdN") + "</w:p>")));
    const std::string t3 =
        tbl(2, tr(tc("x") + tc("m", kMergeStart)) +
                   tr(tc("", kMergeOn), "<w:gridBefore w:val=\"1\"/>") +
                   tr(testkit::cell_xml(para("外") + nested + para("")) + tc("y")));
    return load(testkit::DocxBuilder()
                    .paragraph("合并单元格")
                    .xml(t1)
                    .xml(t2)
                    .xml(t3)
                    .image("rIdN", testkit::png_bytes()));
}

} // namespace velmora::test
