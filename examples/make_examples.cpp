// Writes the sample documents that the README's "Try it" runs velmora-cli on:
//
//   make_examples OUTDIR
//
// OUTDIR/reports/report-1.docx ... report-3.docx   three acceptance reports of one layout
// OUTDIR/template.docx                             the same layout with [placeholders]
//
// examples/rules.json, beside this file, holds rules that fit the reports.

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "docx_builder.h"
#include "report_layout.h"

using velmora::examples::QualityRow;
using velmora::examples::Report;

namespace {

// The second and third reports begin as copies of the first and then replace each field that the
// first one sets. A field added to the first alone would carry its value over into the other two.
// The order of the returned list decides the file numbers in main.
std::vector<Report> sample_reports() {
    Report first;
    first.project = "城东新区第一中学教学楼";
    first.date = "2024年5月6日至5月8日";
    first.owner = "城东新区教育发展有限公司";
    first.contractor = "第一建筑工程有限公司";
    first.supervisor = "华正工程监理有限公司";
    first.remark = "资料齐全，同意验收。";
    // The part names and their order are the same in each report and in template_report. Only the
    // rating and the inspector change, so a given row means the same thing in each file.
    first.quality = {
        {"地基与基础", "合格", "王明"}, {"主体结构", "优良", "李强"}, {"装饰装修", "合格", "赵红"}};
    first.conclusion =
        "经验收小组检查，工程实体质量和技术资料符合设计及规范要求，同意通过竣工验收。";
    first.leader = "张伟";
    // 120 by 90 has the same 4:3 ratio as the extent form_table gives the picture, so it is not
    // stretched.
    first.photo_png = velmora::testkit::png_bytes(120, 90, 0x2E86AB);

    Report second = first;
    second.project = "滨河路综合服务中心";
    second.date = "2024年6月12日至6月13日";
    second.owner = "滨河街道办事处";
    second.contractor = "宏达建设集团有限公司";
    second.supervisor = "建衡工程咨询有限公司";
    second.remark = "屋面防水需在雨季前复查。";
    second.quality = {
        {"地基与基础", "优良", "陈静"}, {"主体结构", "合格", "刘洋"}, {"装饰装修", "合格", "孙丽"}};
    second.conclusion = "工程质量总体良好，屋面防水存在局部渗漏，整改复查合格后同意通过竣工验收。";
    second.leader = "周敏";
    second.photo_png = velmora::testkit::png_bytes(120, 90, 0x27AE60);

    Report third = first;
    third.project = "西山公园游客中心";
    third.date = "2024年7月2日至7月3日";
    third.owner = "西山公园管理处";
    third.contractor = "园林建设工程有限公司";
    third.supervisor = "华正工程监理有限公司";
    third.remark = "无";
    third.quality = {
        {"地基与基础", "合格", "吴刚"}, {"主体结构", "合格", "郑洁"}, {"装饰装修", "优良", "王芳"}};
    third.conclusion = "各分部工程质量均达到合格标准，观感质量良好，同意通过竣工验收。";
    third.leader = "张伟";
    third.photo_png = velmora::testkit::png_bytes(120, 90, 0xE67E22);
    return {first, second, third};
}

// Where each report holds a value, the template holds its name in square brackets.
Report template_report() {
    Report t;
    t.project = "[工程名称]";
    t.date = "[验收日期]";
    t.owner = "[建设单位]";
    t.contractor = "[施工单位]";
    t.supervisor = "[监理单位]";
    t.remark = "[备注]";
    // The part names stay real text because they are row labels. The empty inspector still yields
    // a cell, so the row keeps its three columns.
    t.quality = {{"地基与基础", "[地基与基础评定]", ""},
                 {"主体结构", "[主体结构评定]", ""},
                 {"装饰装修", "[装饰装修评定]", ""}};
    t.conclusion = "[验收结论]";
    t.leader = "[验收组长]";
    // photo_png stays empty here, and that is what makes form_table put this text in the photo
    // cell.
    t.photo_text = "[现场照片]";
    return t;
}

// Returns false when the file can't be opened or fewer bytes are accepted than given. An existing
// file is replaced, and the path goes to stdout only on success.
bool write_file(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

// Exits with 2 for a wrong argument count and 1 when a folder or file can't be written. The first
// failure ends the run, and files written before it stay.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the picture encoder needs Qt's image plugins
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_examples OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parents too and succeeds on an existing folder, so this also provides
    // OUTDIR itself for template.docx.
    if (!QDir().mkpath(out + QStringLiteral("/reports"))) {
        std::fprintf(stderr, "cannot create %s/reports\n", qPrintable(out));
        return 1;
    }
    const std::vector<Report> reports = sample_reports();
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const QString path = QStringLiteral("%1/reports/report-%2.docx").arg(out).arg(i + 1);
        if (!write_file(path, velmora::examples::report_docx(reports[i]))) {
            return 1;
        }
    }
    return write_file(out + QStringLiteral("/template.docx"),
                      velmora::examples::report_docx(template_report()))
               ? 0
               : 1;
}
