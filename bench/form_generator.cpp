/*
 * Builds synthetic .docx files by pasting WordprocessingML strings together and handing them to
 * testkit::DocxBuilder. The helpers nest: a run goes inside a paragraph, a paragraph inside a
 * cell, and form_document joins cells into rows and tables. Text is escaped in run alone; the
 * other helpers insert cell content and properties as raw markup. Variation comes from the index,
 * through remainders and picture seeds, with no clock or random source, so the markup repeats
 * between benchmark runs.
 */
#include "form_generator.h"

#include <sys/resource.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "docx_builder.h"

namespace velmora::bench {
namespace {

// The body loops index this with % 6, so adding or removing a sentence means changing those
// remainders too.
const char* const kSentences[] = {
    "本工程位于市区东部，主体结构为钢筋混凝土框架结构，地上十八层，地下两层。",
    "施工单位按照设计文件和相关规范组织施工，各分部分项工程质量均符合要求。",
    "验收小组对工程实体质量、观感质量及技术资料进行了全面检查，未发现影响结构安全的问题。",
    "建设单位、监理单位、设计单位和勘察单位共同参加了本次验收，并签署了验收意见。",
    "混凝土强度试块检测结果满足设计要求，钢筋保护层厚度抽检合格率达到百分之九十五以上。",
    "屋面防水工程经蓄水试验无渗漏现象，外墙保温系统施工符合节能设计标准。",
};

// Text is escaped here, so callers pass it plain. xml:space keeps the edge spaces of pieces such
// as "第 " and " 页" in the footer.
std::string run(const std::string& text, bool bold = false) {
    return std::string(
               "<w:r><w:rPr><w:rFonts w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\" "
               "w:cs=\"Times New Roman\"/>") +
           (bold ? "<w:b/><w:bCs/>" : "") +
           "<w:kern w:val=\"0\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\" "
           "w:eastAsia=\"zh-CN\"/></w:rPr><w:t xml:space=\"preserve\">" +
           testkit::escape_xml(text) + "</w:t></w:r>";
}

std::string paragraph(const std::string& text, bool bold = false) {
    return "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\"><w:pPr><w:spacing w:line=\"360\" "
           "w:lineRule=\"auto\"/><w:ind w:firstLineChars=\"200\" w:firstLine=\"480\"/><w:jc "
           "w:val=\"both\"/><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:pPr>" +
           run(text, bold) + "</w:p>";
}

// `pr` goes between the width and the vertical alignment because the schema fixes the order of
// cell properties, and gridSpan and vMerge belong there. `inner` must hold at least one paragraph,
// so blank cells pass an empty w:p.
std::string cell(const std::string& inner, const std::string& pr = {}) {
    return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/>" + pr +
           "<w:vAlign w:val=\"center\"/></w:tcPr>" + inner + "</w:tc>";
}

std::string grid(int n) {
    std::string g = "<w:tblGrid>";
    for (int i = 0; i < n; ++i) {
        g += "<w:gridCol w:w=\"2000\"/>";
    }
    return g + "</w:tblGrid>";
}

std::string table_properties() {
    return "<w:tblPr><w:tblW w:w=\"8000\" w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"single\" "
           "w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" "
           "w:sz=\"4\"/>"
           "<w:right w:val=\"single\" w:sz=\"4\"/><w:insideH w:val=\"single\" "
           "w:sz=\"4\"/><w:insideV "
           "w:val=\"single\" w:sz=\"4\"/></w:tblBorders><w:tblLook w:val=\"04A0\"/></w:tblPr>";
}

// `size` is a lower bound on the uncompressed length: whole entries are added until it is reached,
// then the closing tag. The entries are w:style whatever the root, as only the bulk matters.
std::string filler_xml(const std::string& root, std::size_t size) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " " + testkit::kWordNamespaces + ">";
    int i = 0;
    while (out.size() < size) {
        out += "<w:style w:type=\"paragraph\" w:styleId=\"s" + std::to_string(i++) +
               "\"><w:name w:val=\"Style\"/><w:rPr><w:sz w:val=\"21\"/></w:rPr></w:style>";
    }
    return out + "</" + root + ">";
}

} // namespace

std::string photo_png(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    // Xorshift generator: a zero state would stay zero, so it starts from a large constant plus
    // the seed. The same seed gives the same pixels.
    unsigned state = 2463534242u + static_cast<unsigned>(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // A diagonal gradient averaged from both axes. At x=48, y=36 of a 96 by 72 picture it
            // is (127+127)/2 = 127; noise of 0 to 47 then gives green 127 to 174 and blue 128 to
            // 175. The % 256 keeps sums within a byte: 251+10 becomes 5.
            const int base = (x * 255 / width + y * 255 / height) / 2;
            const int noise = static_cast<int>(state % 48);
            image.setPixel(x, y, qRgb(base, (base + noise) % 256, (255 - base + noise) % 256));
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The length is passed because PNG data contains zero bytes, which would end a C string early.
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

std::string form_document(int index) {
    const std::string n = std::to_string(index);
    std::string body;
    body += paragraph("工程竣工验收报告", true);
    body += paragraph("工程名称：第" + n + "号教学楼");
    // Days stay within 1 to 28: index 27 gives 28 and index 28 gives 1.
    body += paragraph("验收日期：2024年5月" + std::to_string(1 + index % 28) + "日");
    body += paragraph("项目名称：城东新区第" + n + "期建设项目");
    body += paragraph("项目描述：包括主体结构、装饰装修、给排水及电气安装工程。");
    body += paragraph("");
    // Table 1: the form, with a label column, a merged remark cell and a picture in a cell.
    std::string t1 = "<w:tbl>" + table_properties() + grid(4);
    const char* labels[][2] = {{"建设单位", "城东建设集团"},
                               {"施工单位", "第一建筑公司"},
                               {"监理单位", "华正监理"},
                               {"设计单位", "市设计院"}};
    for (int r = 0; r < 4; ++r) {
        t1 += "<w:tr><w:trPr><w:trHeight w:val=\"454\"/></w:trPr>" + cell(paragraph(labels[r][0])) +
              cell(paragraph(std::string(labels[r][1]) + n));
        // The last two columns merge down these four rows. Row 0 opens each merge; later rows must
        // still supply both cells, with a bare vMerge, to continue it and fill the four grid
        // columns.
        if (r == 0) {
            t1 += cell(paragraph("现场照片"), "<w:vMerge w:val=\"restart\"/>") +
                  cell("<w:p>" + testkit::picture_run("rIdCell") + "</w:p>",
                       "<w:vMerge w:val=\"restart\"/>");
        } else {
            t1 += cell("<w:p/>", "<w:vMerge/>") + cell("<w:p/>", "<w:vMerge/>");
        }
        t1 += "</w:tr>";
    }
    t1 += "<w:tr>" + cell(paragraph("备注")) +
          cell(paragraph("资料齐全，同意验收。"), "<w:gridSpan w:val=\"3\"/>") + "</w:tr>";
    body += t1 + "</w:tbl>";
    body += paragraph("验收结论：");
    for (int i = 0; i < 24; ++i) {
        body += paragraph(std::string(kSentences[i % 6]) + kSentences[(i + index) % 6]);
    }
    body += paragraph("");
    body += paragraph("二、质量评估");
    // Table 2: a quality table of six rows.
    std::string t2 = "<w:tbl>" + table_properties() + grid(3);
    t2 += "<w:tr>" + cell(paragraph("分部工程", true)) + cell(paragraph("评定等级", true)) +
          cell(paragraph("检查人", true)) + "</w:tr>";
    const char* parts[] = {"地基与基础", "主体结构", "建筑装饰装修", "屋面", "建筑给水排水"};
    for (int r = 0; r < 5; ++r) {
        t2 += "<w:tr>" + cell(paragraph(parts[r])) + cell(paragraph(r % 2 ? "合格" : "优良")) +
              cell(paragraph("检查员" + std::to_string((index + r) % 9))) + "</w:tr>";
    }
    body += t2 + "</w:tbl>";
    // The relationship id must match the one given to image() below, as rIdCell, rIdHeader and
    // rIdFooter must match theirs.
    body += "<w:p>" + testkit::picture_run("rIdBody") + "</w:p>";
    for (int i = 0; i < 16; ++i) {
        // Stepping by 5 modulo 6 walks the six sentences backwards: index 1 gives 1, 0, 5, 4, 3,
        // 2.
        body += paragraph(std::string(kSentences[(i * 5 + index) % 6]) + kSentences[i % 6]);
    }
    body += "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
            "<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>"
            "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
            "w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" "
            "w:gutter=\"0\"/><w:cols w:space=\"425\"/><w:docGrid w:type=\"lines\" "
            "w:linePitch=\"312\"/></w:sectPr>";
    // Word writes styles, settings, fonts and a theme beside the main part; the reader never
    // opens them, but they are part of every real file's size.
    return testkit::DocxBuilder()
        .xml(body)
        .image("rIdCell", photo_png(96, 72, index), "media/image1.png")
        .image("rIdBody", photo_png(160, 120, index + 7), "media/image2.png")
        // A header and a footer of a line each, as most real reports have.
        .header_footer("header", "rIdHeader", paragraph("城东新区建设工程质量监督站 第" + n + "号"))
        .header_footer("footer", "rIdFooter",
                       "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + run("第 ") +
                           "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
                           "xml:space=\"preserve\"> PAGE </w:instrText></w:r><w:r><w:fldChar "
                           "w:fldCharType=\"separate\"/></w:r>" +
                           run("1") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + run(" 页") +
                           "</w:p>")
        .part("word/styles.xml", filler_xml("w:styles", 18000))
        .part("word/settings.xml", filler_xml("w:settings", 3000))
        .part("word/fontTable.xml", filler_xml("w:fonts", 2500))
        .part("word/theme/theme1.xml", filler_xml("a:theme", 7000))
        .build();
}

qint64 write_form_documents(const QString& folder, int count) {
    QDir().mkpath(folder);
    qint64 total = 0;
    for (int i = 1; i <= count; ++i) {
        const std::string bytes = form_document(i);
        // Five digits with leading zeros make name order equal number order up to 99999.
        QFile f(QStringLiteral("%1/form_%2.docx").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        // A file that cannot be opened is skipped without a message and left out of the total.
        if (f.open(QIODevice::WriteOnly)) {
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
            total += static_cast<qint64>(bytes.size());
        }
    }
    return total;
}

qint64 peak_rss_bytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kibibytes, hence the factor: 2048 becomes 2097152 bytes.
    return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

} // namespace velmora::bench
