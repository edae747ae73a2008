/*
 * Builds the body of a report as WordprocessingML text and has DocxBuilder pack it into a .docx.
 * The helpers nest: a run goes into a paragraph, a paragraph or picture into a cell, and cells
 * into the rows that the two table functions add after table_start. Plain text is escaped once, in
 * run, while cell and the tables take finished markup. The picture is split in two: form_table
 * refers to it by relationship id, and report_docx supplies its bytes under the same id.
 */
#include "report_layout.h"

#include "docx_builder.h"

namespace velmora::examples {
namespace {

using testkit::escape_xml;

// Takes plain text, since escaping happens here; text escaped beforehand would show its entities.
// The size counts half points, so 24 gives 12 pt and the title's 36 gives 18 pt. The eastAsia font
// is the one Word applies to Chinese characters.
std::string run(const std::string& text, bool bold = false, int half_points = 24) {
    return "<w:r><w:rPr><w:rFonts w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\"/>" +
           std::string(bold ? "<w:b/>" : "") + "<w:sz w:val=\"" + std::to_string(half_points) +
           "\"/></w:rPr><w:t xml:space=\"preserve\">" + escape_xml(text) + "</w:t></w:r>";
}

std::string paragraph(const std::string& text, const char* align = "left", bool bold = false,
                      int half_points = 24) {
    // Empty text still gives a paragraph, without run or alignment. It serves as a blank line in
    // the body and as the paragraph that a table cell must contain.
    if (text.empty()) {
        return "<w:p/>";
    }
    return std::string("<w:p><w:pPr><w:jc w:val=\"") + align + "\"/></w:pPr>" +
           run(text, bold, half_points) + "</w:p>";
}

// An inline picture with everything a word processor expects of one (Word refuses a picture
// without its non-visual properties and shape properties).
std::string picture_paragraph(const std::string& rel_id, int id, long cx, long cy) {
    // The same extent goes into the inline frame and the shape, so the two can't disagree. It is
    // in EMU, 360000 to the centimetre: 1440000 by 1080000 is 4 cm by 3 cm.
    const std::string size = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
    const std::string n = std::to_string(id);
    return "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:drawing>"
           "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent " +
           size + "/><wp:docPr id=\"" + n + "\" name=\"现场照片" + n +
           "\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"" +
           n + "\" name=\"photo" + n +
           ".png\"/><pic:cNvPicPr/></pic:nvPicPr>"
           "<pic:blipFill><a:blip r:embed=\"" +
           rel_id +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
           "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " +
           size +
           "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
           "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

// `inner` must be finished markup with at least one paragraph. `properties` lands between the
// width and the vertical alignment because the schema fixes that order, with gridSpan and vMerge
// before vAlign.
std::string cell(const std::string& inner, int width, const std::string& properties = {}) {
    return "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/>" +
           properties + "<w:vAlign w:val=\"center\"/></w:tcPr>" + inner + "</w:tc>";
}

// Leaves the table element open: the caller appends the rows and the closing tag. Each width
// becomes one grid column, which the cells' own widths should match.
std::string table_start(const std::vector<int>& widths) {
    std::string t = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/>"
                    "<w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        t += std::string("<w:") + side +
             " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
    }
    t += "</w:tblBorders></w:tblPr><w:tblGrid>";
    for (int w : widths) {
        t += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
    }
    return t + "</w:tblGrid>";
}

// The form: labels and values, a photo in a cell merged over two rows, a remark over three columns.
std::string form_table(const Report& r) {
    // A vertical merge starts at the cell marked restart and runs on through cells below whose
    // vMerge has no value.
    const std::string restart = "<w:vMerge w:val=\"restart\"/>";
    const std::string proceed = "<w:vMerge/>";
    const std::string photo = r.photo_png.empty()
                                  ? paragraph(r.photo_text, "center")
                                  : picture_paragraph("rIdPhoto", 1, 1440000, 1080000);
    // The four columns add up to 8400, the same total as the three 2800 columns of quality_table,
    // so both tables come out equally wide.
    std::string t = table_start({1600, 2600, 1400, 2800});
    t += "<w:tr>" + cell(paragraph("施工单位"), 1600) + cell(paragraph(r.contractor), 2600) +
         cell(paragraph("现场照片", "center"), 1400, restart) + cell(photo, 2800, restart) +
         "</w:tr>";
    // The cells covered by the merge are still written, each with an empty paragraph; leaving them
    // out would leave the row short of its four grid columns.
    t += "<w:tr>" + cell(paragraph("监理单位"), 1600) + cell(paragraph(r.supervisor), 2600) +
         cell("<w:p/>", 1400, proceed) + cell("<w:p/>", 2800, proceed) + "</w:tr>";
    // The remark spans the last three columns, so its width is their sum: 2600 + 1400 + 2800 =
    // 6800.
    t += "<w:tr>" + cell(paragraph("备注"), 1600) +
         cell(paragraph(r.remark), 6800, "<w:gridSpan w:val=\"3\"/>") + "</w:tr>";
    return t + "</w:tbl>";
}

std::string quality_table(const Report& r) {
    std::string t = table_start({2800, 2800, 2800});
    t += "<w:tr>" + cell(paragraph("分部工程", "center", true), 2800) +
         cell(paragraph("评定等级", "center", true), 2800) +
         cell(paragraph("检查人", "center", true), 2800) + "</w:tr>";
    // One row per entry, in list order; an empty list leaves the header row alone.
    for (const QualityRow& q : r.quality) {
        t += "<w:tr>" + cell(paragraph(q.part), 2800) + cell(paragraph(q.rating, "center"), 2800) +
             cell(paragraph(q.inspector, "center"), 2800) + "</w:tr>";
    }
    return t + "</w:tbl>";
}

} // namespace

// Reports and template both pass through this sequence, so moving a block here moves it in all of
// them and keeps placeholders and values aligned.
std::string report_docx(const Report& r) {
    std::string body;
    body += paragraph("工程竣工验收报告", "center", true, 36);
    body += paragraph("工程名称：" + r.project);
    body += paragraph("验收日期：" + r.date);
    body += paragraph("建设单位：" + r.owner);
    body += paragraph("");
    body += form_table(r);
    body += paragraph("");
    body += paragraph("质量评定", "left", true);
    body += quality_table(r);
    body += paragraph("");
    body += paragraph("验收结论：", "left", true);
    // The conclusion gets a paragraph of its own below its label, whereas the leader shares a line
    // with the label.
    body += paragraph(r.conclusion);
    body += paragraph("");
    body += paragraph("验收组长：" + r.leader, "right");
    testkit::DocxBuilder builder;
    builder.xml(body);
    // The same test as in form_table: the image is added exactly when the body refers to it, and
    // the id must match the one used there.
    if (!r.photo_png.empty()) {
        builder.image("rIdPhoto", r.photo_png, "media/image1.png");
    }
    return builder.build();
}

} // namespace velmora::examples
