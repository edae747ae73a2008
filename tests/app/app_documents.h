#pragma once
// Form documents of one layout, as the window's users hold them, and a template of that layout.
//
//   工程名称：一号楼{i}                         paragraph 0
//   验收结论                                   paragraph 1
//   合格{i}                                    paragraph 2
//   | 项目     | 内容      | 照片          |     table 1
//   | 施工单位 | 甲公司{i} | <picture A>   |
//   <picture B>                                paragraph 3
//
// Picture A is a PNG of 3 + i by 2 pixels, picture B one of 2 by 2.

#include <string>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "docx_builder.h"

namespace velmora::testing {

inline std::string form_table(const std::string& unit, const std::string& picture_cell) {
    using testkit::cell_xml;
    const auto text_cell = [](const std::string& text) {
        return cell_xml(testkit::paragraph_xml(text));
    };
    return "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
           "<w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" +
           text_cell("项目") + text_cell("内容") + text_cell("照片") + "</w:tr><w:tr>" +
           text_cell("施工单位") + text_cell(unit) + picture_cell + "</w:tr></w:tbl>";
}

inline std::string cell_picture_bytes(int i) {
    return testkit::png_bytes(3 + i, 2, 0x27AE60);
}
inline std::string body_picture_bytes() {
    return testkit::png_bytes(2, 2, 0xE74C3C);
}

// Writes form document number i to `path` (folders made as needed) and gives the path back.
inline QString write_form(const QString& path, int i) {
    QDir().mkpath(QFileInfo(path).path());
    const std::string n = std::to_string(i);
    return testkit::DocxBuilder()
        .paragraph("工程名称：一号楼" + n)
        .paragraph("验收结论")
        .paragraph("合格" + n)
        .xml(form_table("甲公司" + n,
                        testkit::cell_xml("<w:p>" + testkit::picture_run("rId10") + "</w:p>")))
        .xml("<w:p>" + testkit::picture_run("rId11") + "</w:p>")
        .image("rId10", cell_picture_bytes(i))
        .image("rId11", body_picture_bytes())
        .write(path);
}

// The same layout with placeholders: [工程名称] in paragraph 0, [结论] in paragraph 2,
// [施工单位] in table 1 row 2 column 2 and the picture placeholder [现场照片] beside it.
inline QString write_form_template(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    return testkit::DocxBuilder()
        .paragraph("工程名称：[工程名称]")
        .paragraph("验收结论")
        .paragraph("[结论]")
        .xml(form_table("[施工单位]",
                        testkit::cell_xml("<w:p><w:r><w:t>[现场照片]</w:t></w:r></w:p>")))
        .write(path);
}

} // namespace velmora::testing
