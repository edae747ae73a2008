/*
 * Writes filled-in forms as .docx packages, each with a list of the values it holds. A layout's
 * function joins the body from small XML helpers and passes each value through Form, which notes
 * it and hands it on, so document and list agree. Form::done() packs both and must come last.
 * Values derive from the index, with nothing random, so the same layout and index give the same
 * form; wording placed without Form is fixed and not listed.
 */
#include "form_layouts.h"

#include "docx_builder.h"

namespace velmora::testkit {
namespace {

// Entries are picked by remainder, so the moduli below (7, 5, 5, 4, 4 and 6) must follow when a
// list grows or shrinks. The index must not be negative, as its remainder would be negative too.
const char* const kPeople[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏"};
const char* const kDevices[] = {"塔式起重机", "施工升降机", "混凝土泵车", "物料提升机", "挖掘机"};
const char* const kCompanies[] = {"城东建设集团", "华新置业", "市城投公司", "恒达地产", "北辰实业"};
const char* const kDistricts[] = {"东湖区", "西城区", "南山区", "北苑区"};
const char* const kSuppliers[] = {"鑫达建材", "宏远钢铁", "华泰水泥", "远大管业"};
const char* const kMaterials[][2] = {{"钢筋", "HRB400 Φ20"}, {"水泥", "P.O 42.5"},
                                     {"砂石", "中砂"},       {"防水卷材", "SBS 4mm"},
                                     {"PVC管", "DN110"},     {"电线", "BV 2.5"}};

std::string num(int n) {
    return std::to_string(n);
}
std::string padded(int n, int width) {
    std::string s = num(n);
    // The comparison guards the subtraction, which is unsigned and would wrap for a longer number.
    // padded(7, 3) gives 007, and padded(1234, 3) stays 1234.
    return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, '0') + s;
}
// Offsets less than 7 apart give different people, so a form using n and n + 3 names two.
std::string person(int n) {
    return kPeople[n % 7];
}
std::string date(int n) {
    // Days stop at 28, so they fit every month. For n = 30, 30 % 12 = 6 gives month 7 and 30 % 28
    // = 2 gives day 3.
    return "2024年" + num(1 + n % 12) + "月" + num(1 + n % 28) + "日";
}

std::string p(const std::string& text) {
    return paragraph_xml(text);
}
std::string tc(const std::string& text) {
    return cell_xml(paragraph_xml(text));
}
std::string tr(const std::string& cells) {
    return "<w:tr>" + cells + "</w:tr>";
}
// `columns` must equal what each row fills, spans included, as the grid is not worked out from the
// rows.
std::string table(int columns, const std::string& rows) {
    std::string grid = "<w:tblGrid>";
    for (int i = 0; i < columns; ++i) {
        grid += "<w:gridCol w:w=\"2000\"/>";
    }
    return "<w:tbl><w:tblPr/>" + grid + "</w:tblGrid>" + rows + "</w:tbl>";
}
std::string run(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + escape_xml(text) + "</w:t></w:r>";
}
// A content control within a line, named by its tag.
std::string control(const std::string& tag, const std::string& properties,
                    const std::string& shown) {
    // Only `shown` is escaped; tag and properties go in as given and must already be valid XML.
    return "<w:sdt><w:sdtPr><w:tag w:val=\"" + tag + "\"/>" + properties +
           "</w:sdtPr><w:sdtContent>" + run(shown) + "</w:sdtContent></w:sdt>";
}
// The state stands twice, as w14:checked and as the sign shown, and both follow `checked`.
std::string checkbox(const std::string& tag, bool checked) {
    return control(tag,
                   std::string("<w14:checkbox><w14:checked w14:val=\"") + (checked ? "1" : "0") +
                       "\"/><w14:checkedState w14:val=\"2612\"/><w14:uncheckedState "
                       "w14:val=\"2610\"/></w14:checkbox>",
                   checked ? "☑" : "☐");
}
// An old-style text form field with its shown text.
std::string legacy_text_field(const std::string& name, const std::string& shown) {
    // A complex field is a sequence of runs whose order matters: begin with the form data,
    // instruction, separate, result, end. Only the text between separate and end is the value.
    return "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + name +
           "\"/><w:enabled/><w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText "
           "xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r><w:r><w:fldChar "
           "w:fldCharType=\"separate\"/></w:r>" +
           run(shown) + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// A form being written: its truths noted as its values are placed.
struct Form {
    DocxBuilder builder;
    std::vector<KnownField> fields;

    // Returns the value unchanged, so a call can stand right where the text enters the XML. When
    // one expression holds two calls, C++ leaves open which runs first, so the list need not
    // follow the order on the page.
    std::string text(const char* name, const std::string& value) {
        fields.push_back({QString::fromUtf8(name),
                          KnownField::Kind::Text,
                          QString::fromStdString(value),
                          0,
                          {}});
        return value;
    }
    void table_rows(const char* name, int rows) {
        fields.push_back({QString::fromUtf8(name), KnownField::Kind::Table, {}, rows, {}});
    }
    // Adds the part but does not show it: the body needs a picture_run() with the same `rel_id`.
    void picture(const char* name, const std::string& rel_id, const std::string& bytes) {
        builder.image(rel_id, bytes, "media/" + rel_id + ".png");
        fields.push_back({QString::fromUtf8(name), KnownField::Kind::Picture, {}, 0, bytes});
    }
    // The package is built before the fields are moved out; the move leaves the form spent, so it
    // serves for one document.
    GeneratedForm done(const std::string& body) {
        return {builder.xml(body).build(), std::move(fields)};
    }
};

// Size and colour both depend on n, so neighbouring indexes give different pictures. For n = 2 it
// is 6 x 3 pixels in 0x308AB1.
std::string photo(int n) {
    return png_bytes(4 + n % 3, 3, 0x2E86ABu + static_cast<unsigned>(n) * 0x010203u);
}

GeneratedForm equipment_check(int n) {
    Form f;
    std::string rows;
    rows += tr(tc("设备名称") + tc(f.text("设备名称", kDevices[n % 5] + num(n) + "号机")));
    rows += tr(tc("设备编号") + tc(f.text("设备编号", "SB-2024-" + padded(n, 3))));
    rows += tr(tc("检查依据") + tc("GB 50300-2013"));
    rows += tr(tc("检查日期") + tc(f.text("检查日期", date(n))));
    const char* results[] = {"合格", "基本合格", "不合格"};
    rows += tr(tc("检查结果") + tc(f.text("检查结果", results[n % 3])));
    rows += tr(tc("现场照片") + cell_xml("<w:p>" + picture_run("rIdPhoto") + "</w:p>"));
    f.picture("现场照片", "rIdPhoto", photo(n));
    // Both names share one line, so the first value has to end at the spaces before the next
    // label.
    const std::string checker = f.text("检查人", person(n));
    const std::string reviewer = f.text("复查人", person(n + 3));
    return f.done(p("设备检查记录表") + table(2, rows) +
                  p("检查人：" + checker + "    复查人：" + reviewer) + p("备注：本表一式两份。"));
}

GeneratedForm project_acceptance(int n) {
    Form f;
    // The report number stands only in the header, out of reach of a search in the body. The part
    // takes effect because last_section() names the same id.
    f.builder.header_footer("header", "rIdHeader",
                            p("城东质量监督站") +
                                p("报告编号：" + f.text("报告编号", "YS-" + padded(n, 4))));
    f.builder.last_section(header_reference("default", "rIdHeader"));
    std::string rows;
    rows +=
        tr(tc("工程名称") + tc(f.text("工程名称", "第" + num(n) + "号住宅楼")) + tc("工程地点") +
           tc(f.text("工程地点", std::string(kDistricts[n % 4]) + num(n) + "号地块")));
    rows += tr(tc("建设单位") + tc(f.text("建设单位", kCompanies[n % 5])) + tc("施工单位") +
               tc(f.text("施工单位", "第" + num(n % 6 + 1) + "建筑公司")));
    // The start falls in 2023 and the end in 2024, so the work ends after it began for each index.
    rows += tr(tc("开工日期") + tc(f.text("开工日期", "2023年" + num(n % 12 + 1) + "月1日")) +
               tc("竣工日期") + tc(f.text("竣工日期", date(n + 5))));
    rows += tr(tc("结构类型") + tc("框架结构") + tc("建筑面积") +
               tc(f.text("建筑面积", num(1000 + n * 37) + "平方米")));
    // The conclusion runs over one or two paragraphs; the paragraph rule joins them.
    const std::string first =
        "经验收，第" + num(n) + "号住宅楼工程质量" + (n % 3 ? "合格" : "优良") + "。";
    // Odd indexes leave this out: n = 3 gives one paragraph, saying 优良. For n = 4 the first says
    // 合格 and the second names 4 % 3 + 1 = 2 items.
    const std::string second =
        n % 2 ? "" : "同意交付使用，遗留问题" + num(n % 3 + 1) + "项限期整改。";
    f.text("验收结论", first + second);
    return f.done(p("工程竣工验收报告") + table(4, rows) + p("验收结论：") + p(first) +
                  (second.empty() ? "" : p(second)) + p("") + p("二、附件说明") +
                  p("附件包括竣工图纸及验收记录。"));
}

GeneratedForm material_list(int n) {
    Form f;
    std::string body = p("材料进场验收单");
    body += p("供应商：" + f.text("供应商", std::string(kSuppliers[n % 4]) + num(n) + "号分公司"));
    body += p("进场日期：" +
              f.text("进场日期", "2024-" + padded(n % 12 + 1, 2) + "-" + padded(n % 28 + 1, 2)));
    body += p("材料明细：");
    std::string rows = tr(tc("序号") + tc("材料名称") + tc("规格型号") + tc("数量"));
    // Two to five items, fewer than the six materials, so none repeats within a table. For n = 3
    // there are 5, and 6 rows are noted because the heading counts.
    const int items = 2 + n % 4;
    for (int i = 0; i < items; ++i) {
        const auto& m = kMaterials[(n + i) % 6];
        rows += tr(tc(num(i + 1)) + tc(m[0]) + tc(m[1]) + tc(num(10 + (n * 7 + i * 3) % 90)));
    }
    f.table_rows("材料明细", items + 1);
    body += table(4, rows);
    body += p("合计金额：" + f.text("合计金额", num(n * 1000 + 500) + "元"));
    // Left empty in some reports: the next label ends it.
    body += p("备注：" + f.text("备注", n % 3 ? "部分材料需复检，批次" + num(n) : ""));
    body += p("验收人：" + f.text("验收人", person(n + 1)));
    return f.done(body);
}

GeneratedForm meeting_minutes(int n) {
    Form f;
    std::string body = p("会议纪要");
    body += p("会议名称：" + f.text("会议名称", "第" + num(n) + "次项目协调会"));
    // Labels here end in a full-width, an ASCII or a small colon (U+FE55). The time holds an ASCII
    // colon itself, which must not end the value.
    body += p("会议时间:" + f.text("会议时间", date(n) + " 14:30"));
    body += p("会议地点﹕" +
              f.text("会议地点", std::string(n % 2 ? "第一" : "第二") + "会议室" + num(n % 5)));
    const std::string host = f.text("主持人", person(n));
    const std::string clerk = f.text("记录人", person(n + 2));
    body += p("主持人：" + host + "  记录人：" + clerk);
    body += p("会议类型：例会");
    const std::string a = "讨论了第" + num(n) + "期工程的进度安排和资金计划。";
    const std::string b = "明确由" + person(n + 4) + "负责现场协调工作。";
    f.text("会议内容", a + b);
    body += p("会议内容：") + p(a) + p(b);
    // The label has a paragraph to itself, and the value is the next one.
    body += p("形成决议：") + p(f.text("形成决议", "同意按计划推进第" + num(n) + "期工程。"));
    f.picture("图片", "rIdSite", photo(n + 11));
    body += "<w:p>" + picture_run("rIdSite") + "</w:p>";
    body += p("（以下无正文）");
    return f.done(body);
}

// Most values sit outside plain body text: in content controls, a legacy field, a text box and the
// footer.
GeneratedForm application(int n) {
    Form f;
    std::string body = p("施工许可申请表");
    body += "<w:p>" + run("申请单位：") +
            control("申请单位", "",
                    f.text("申请单位", std::string(kCompanies[n % 5]) + "第" + num(n) + "分部")) +
            "</w:p>";
    // A tag that is not the label: the rule keeps the label's name.
    body += "<w:p>" + run("联系电话：") +
            control("phone", "", f.text("联系电话", "0571-8" + padded(n, 6))) + "</w:p>";
    body += "<w:p>" + run("是否加急：") + checkbox("是否加急", n % 2 == 0) + "</w:p>";
    // Must repeat the choice made in checkbox(), as the noted value is the sign shown, not a yes
    // or no.
    f.text("是否加急", n % 2 == 0 ? "☑" : "☐");
    body += "<w:p>" + run("申请日期：") +
            legacy_text_field("Text1", f.text("申请日期", date(n + 9))) + "</w:p>";
    body += "<w:p>" + text_box_run(p("审核编号：" + f.text("审核编号", "SH-" + padded(n, 5)))) +
            "</w:p>";
    body += p("声明：以上内容真实有效。");
    f.builder.header_footer("footer", "rIdFooter", p("填表人：" + f.text("填表人", person(n + 5))));
    f.builder.last_section(footer_reference("default", "rIdFooter"));
    return f.done(body);
}

GeneratedForm hidden_works(int n) {
    Form f;
    // Each row must fill four grid columns: one cell and a span of 3, or two cells and a span of
    // 2.
    const std::string span3 = "<w:gridSpan w:val=\"3\"/>";
    const std::string span2 = "<w:gridSpan w:val=\"2\"/>";
    std::string rows;
    rows +=
        tr(tc("工程名称") + cell_xml(p(f.text("工程名称", "第" + num(n) + "标段综合管廊")), span3));
    rows += tr(tc("隐蔽部位") + tc(f.text("隐蔽部位", num(n % 9 + 1) + "层梁板")) + tc("验收日期") +
               tc(f.text("验收日期", date(n + 2))));
    // The first column is merged over two rows: restart opens the merge and the bare w:vMerge
    // below continues it, in a cell that still needs a paragraph. For n = 8 the diameter is 12 + 2
    // * 2 = 16 and the spacing 100 + 10 * 1 = 110.
    rows += tr(cell_xml(p("检查内容"), "<w:vMerge w:val=\"restart\"/>") + tc("钢筋规格") +
               cell_xml(p(f.text("钢筋规格", "HRB400 Φ" + num(12 + 2 * (n % 6)))), span2));
    rows += tr(cell_xml(p(""), "<w:vMerge/>") + tc("钢筋间距") +
               cell_xml(p(f.text("钢筋间距", num(100 + 10 * (n % 7)) + "mm")), span2));
    // Two paragraphs in one cell: the cell rule gives them on two lines.
    const std::string opinion = n % 2 ? "符合设计要求。" : "基本符合要求，";
    const std::string verdict = "同意隐蔽，编号" + num(n) + "。";
    f.text("检查意见", opinion + "\n" + verdict);
    rows += tr(tc("检查意见") + cell_xml(p(opinion) + p(verdict), span3));
    return f.done(p("隐蔽工程验收记录") + table(4, rows) + p("本记录由施工单位填写。"));
}

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. A new
// layout belongs here and in both switches below.
const std::vector<FormLayout>& all_form_layouts() {
    static const std::vector<FormLayout> layouts = {
        FormLayout::EquipmentCheck, FormLayout::ProjectAcceptance, FormLayout::MaterialList,
        FormLayout::MeetingMinutes, FormLayout::Application,       FormLayout::HiddenWorks};
    return layouts;
}

// Each name is also the title in the form's first body paragraph.
QString form_layout_name(FormLayout layout) {
    switch (layout) {
    case FormLayout::EquipmentCheck:
        return QStringLiteral("设备检查记录表");
    case FormLayout::ProjectAcceptance:
        return QStringLiteral("工程竣工验收报告");
    case FormLayout::MaterialList:
        return QStringLiteral("材料进场验收单");
    case FormLayout::MeetingMinutes:
        return QStringLiteral("会议纪要");
    case FormLayout::Application:
        return QStringLiteral("施工许可申请表");
    case FormLayout::HiddenWorks:
        // The last layout leaves the switch for the return below, so each path gives a value; with
        // no default label, a compiler can still warn about a layout left out.
        break;
    }
    return QStringLiteral("隐蔽工程验收记录");
}

GeneratedForm generated_form(FormLayout layout, int index) {
    switch (layout) {
    case FormLayout::EquipmentCheck:
        return equipment_check(index);
    case FormLayout::ProjectAcceptance:
        return project_acceptance(index);
    case FormLayout::MaterialList:
        return material_list(index);
    case FormLayout::MeetingMinutes:
        return meeting_minutes(index);
    case FormLayout::Application:
        return application(index);
    case FormLayout::HiddenWorks:
        break;
    }
    return hidden_works(index);
}

} // namespace velmora::testkit
