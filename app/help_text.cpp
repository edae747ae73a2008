/*
 * Builds the two HTML texts for the info dialogs: a short introduction held as one literal, and a
 * long tutorial put together from small helpers that wrap their argument in a tag. The helpers
 * nest from the inside out: b() and quoted() give fragments, + joins them, and a block helper such
 * as indented() or line() makes the paragraph. None of them escapes its argument, so what goes in
 * must already be valid HTML. Nothing is kept between calls, and the order of the appends in the
 * tutorial is the order on screen.
 */
#include "help_text.h"

#include <initializer_list>

#include <QStringList>

namespace velmora {
namespace {

// The tutorial's building blocks; each line is a paragraph of its own.
QString title(const QString& text) {
    return QStringLiteral("<h2 style=\"color: #2E86AB; margin-top: 0px;\">%1</h2>").arg(text);
}
// The default green serves the numbered chapters; the examples chapter passes its own colour. Both
// values go in with a single arg call, so a percent sign with a digit in one of them is not
// mistaken for a placeholder.
QString section(const QString& text, const char* colour = "#27AE60") {
    return QStringLiteral("<h3 style=\"color: %1;\">%2</h3>").arg(QLatin1String(colour), text);
}
QString sub_heading(const QString& text) {
    return QStringLiteral("<h4 style=\"margin-left: 20px; color: #666;\">%1</h4>").arg(text);
}
// Takes finished HTML, which lets bold_line() hand it a tagged fragment; a plain < or & in the
// text has to be written as an entity by the caller.
QString line(const QString& html) {
    return QStringLiteral("<p>%1</p>").arg(html);
}
// For "步骤" the result is <p><b>步骤</b></p>.
QString bold_line(const QString& text) {
    return line(QStringLiteral("<b>%1</b>").arg(text));
}
QString indented(const QString& html) {
    return QStringLiteral("<p style=\"margin-left: 20px;\">%1</p>").arg(html);
}
// Indented twice as far as indented() (40px against 20px) and grey, so that a note reads as
// subordinate to the paragraph above it.
QString note(const QString& text) {
    return QStringLiteral("<p style=\"margin-left: 40px; color: #888;\">%1</p>").arg(text);
}
QString b(const QString& text) {
    return QStringLiteral("<b>%1</b>").arg(text);
}
// Uses the entity rather than a bare quote character: 工程名称 becomes &quot;工程名称&quot; and is
// displayed between double quotes.
QString quoted(const QString& text) {
    return QStringLiteral("&quot;%1&quot;").arg(text);
}

// Keeps the order of the list and adds nothing between the paragraphs; an empty list gives an
// empty string. The elements are whole strings, so a caller may build one with + and quoted()
// inside the braces.
QString lines(std::initializer_list<QString> texts) {
    QString out;
    for (const QString& t : texts) {
        out += line(t);
    }
    return out;
}

// The heading goes through bold_line() and each remaining text becomes its own paragraph, so an
// example with three texts yields four <p> blocks.
QString example(const QString& heading, std::initializer_list<QString> texts) {
    return bold_line(heading) + lines(texts);
}

} // namespace

// The adjacent literals join at compile time into one constant string. There is no arg call here,
// so a percent sign would be shown as it stands. The styles are written out in each tag instead of
// coming from the helpers above; a new feature needs its own <li> with the same style.
QString about_intro_html() {
    return QStringLiteral(
        "<p style=\"line-height: 1.6;\"><b>Velmora</b> "
        "是一款专业的Word文档内容提取软件，支持批量从多个Word文档中提取指定内容并"
        "汇总导出到Excel。</p>"
        "<p style=\"line-height: 1.6;\"><b>主要功能：</b></p>"
        "<ul style=\"margin-left: 20px; line-height: 1.8;\">"
        "<li style=\"line-height: 1.8;\">批量处理多个Word文档</li>"
        "<li style=\"line-height: 1.8;\">自定义规则提取（段落、表格、图片）</li>"
        "<li style=\"line-height: 1.8;\">模板标记提取（占位符自动匹配）</li>"
        "<li style=\"line-height: 1.8;\">关键词提取（整段、关键词后、两关键词之间）</li>"
        "<li style=\"line-height: 1.8;\">一键导出到Excel</li>"
        "</ul>"
        "<p style=\"line-height: 1.6;\"><b>适用场景：</b>"
        "合同提取、报告汇总、数据整理等批量文档处理工作。</p>");
}

QString tutorial_html() {
    // Opens the div that gives the whole tutorial its font and line spacing. Each later append
    // relies on it being open until the closing tag at the end. The font name stands in single
    // quotes because the style attribute already uses double ones.
    QString html = QStringLiteral(
        "<div style=\"font-family: '微软雅黑'; font-size: 12px; line-height: 1.6;\">");
    html += title(QStringLiteral("Velmora - 使用教程"));

    // Chapter and step numbers are typed into the texts, not counted, so inserting a chapter or a
    // step means renumbering those after it by hand.
    html += section(QStringLiteral("一、准备工作"));
    html += lines({QStringLiteral("1. 准备好需要提取内容的Word文档（多个文档格式相同）"),
                   QStringLiteral("2. 打开其中一个文档，确定需要提取的内容位置")});

    html += section(QStringLiteral("二、添加文件"));
    html += lines(
        {QStringLiteral("1. 点击「添加文件」按钮选择单个或多个Word文档"),
         QStringLiteral("2. 点击「添加文件夹」按钮批量添加文件夹（含子文件夹）中的所有Word文档"),
         QStringLiteral("3. 也可以把Word文件或文件夹直接拖到窗口中"),
         QStringLiteral("4. 支持删除选中文件或清空列表重新选择")});
    html += note(QStringLiteral("- 已在列表中的文件不会重复添加；不同文件夹中的同名文件都会加入，"
                                "列表在文件名后注明所在文件夹"));
    html += note(QStringLiteral("- 无法打开的文件会在提示框中逐个列出，并说明原因；它们留在列表中，"
                                "标为「未能读取」（鼠标停在上面可看原因），导出时列在工作簿的"
                                "「未能读取」表中，直到删除"));
    // Natural order compares digit runs as numbers: 2 comes before 10. Comparing character by
    // character would put report_10 first, because "1" sorts before "2".
    html += note(
        QStringLiteral("- 文件按文件夹逐个排列，文件名按自然顺序（report_2 在 report_10 之前）"));
    html += note(QStringLiteral("- 旧版 .doc 文件：电脑上装有 LibreOffice 时自动转换后读取；"
                                "否则请先在Word中另存为 .docx"));

    html += section(QStringLiteral("三、选择提取方式"));
    html += bold_line(QStringLiteral("方式一：自定义规则提取"));
    html += lines(
        {QStringLiteral("适用于提取指定关键词后的内容、两个关键词之间的内容、整段内容、图片等"),
         QStringLiteral("步骤："), QStringLiteral("(1) 选择「自定义规则提取」"),
         QStringLiteral("(2) 选择规则类型"), QStringLiteral("(3) 输入规则名称（如：工程名称）"),
         QStringLiteral("(4) 输入关键词内容"), QStringLiteral("(5) 点击「+ 新建规则」添加规则"),
         QStringLiteral("(6) 可添加多条规则，支持调整顺序")});
    html += sub_heading(QStringLiteral("规则类型说明："));
    // The pieces are joined before indented() wraps them, so bold name, explanation and quoted
    // sample share one paragraph. Closing the call too early would leave the rest outside the <p>.
    html += indented(b(QStringLiteral("提取关键词后内容")) +
                     QStringLiteral("：提取指定关键词之后的内容（如") +
                     quoted(QStringLiteral("工程名称：")) + QStringLiteral("之后的内容）"));
    html += indented(b(QStringLiteral("提取两个关键词之间")) +
                     QStringLiteral("：提取两个关键词之间的内容（如") +
                     quoted(QStringLiteral("项目名称")) + QStringLiteral("和") +
                     quoted(QStringLiteral("项目描述")) + QStringLiteral("之间的内容）"));
    html += indented(b(QStringLiteral("提取整段")) +
                     QStringLiteral("：从关键词位置开始提取整段内容，直到段落结束或遇到空行"));
    html += indented(b(QStringLiteral("提取表格单元格")) +
                     QStringLiteral("：提取指定表格的指定单元格内容"));
    html +=
        indented(b(QStringLiteral("提取表格整行")) + QStringLiteral("：提取指定表格的整行内容"));
    html += indented(b(QStringLiteral("提取整个表格")) +
                     QStringLiteral("：提取指定表格的全部内容，支持多选序号"));
    html += indented(b(QStringLiteral("提取图片")) + QStringLiteral("：提取Word文档中的图片"));
    html +=
        note(QStringLiteral("- 图片位置选「使用序号」：按图片序号提取，从0开始计数，第N张图片"));
    html +=
        note(QStringLiteral("- 图片位置选「使用表格位置」：指定图片所在的表格序号、行号、列号"));
    html += note(QStringLiteral("- 序号从0开始，如第1张图片序号为0"));
    html +=
        indented(b(QStringLiteral("提取内容控件")) +
                 QStringLiteral("：按控件的标签或标题，提取Word内容控件（或旧式窗体域）中的内容；"
                                "复选框显示为 ☑ 或 ☐"));

    // The heading itself names the four rule types that have a search scope; the note closing this
    // block covers the ones without. A rule type that gains or loses the scope needs both changed.
    html +=
        sub_heading(QStringLiteral("查找范围（关键词后内容、两个关键词之间、整段、内容控件）："));
    html += indented(b(QStringLiteral("正文")) +
                     QStringLiteral("（默认）：只在正文的段落和表格中查找"));
    html += indented(b(QStringLiteral("页眉页脚")) +
                     QStringLiteral("：只在页眉和页脚中查找，如页眉里的报告编号"));
    html += indented(b(QStringLiteral("文本框")) +
                     QStringLiteral("：只在文本框中查找，如盖在扫描页上的标签和数值"));
    // The order named here decides the result: with a keyword in both the body and a page header,
    // the text describes the body's match as the one used.
    html += indented(b(QStringLiteral("全部")) +
                     QStringLiteral("：依次查找正文、文本框、页眉页脚，用第一个找到的"));
    html += note(QStringLiteral("- 按位置提取的规则（表格、图片）和模板只读正文"));
    html += sub_heading(QStringLiteral("序号输入说明（行号/列号/表格序号从1开始）："));
    html += indented(QStringLiteral("- ") + b(QStringLiteral("行号")) +
                     QStringLiteral("：从1开始，如第1行行号为1"));
    html += indented(QStringLiteral("- ") + b(QStringLiteral("列号")) +
                     QStringLiteral("：从1开始，如第1列列号为1"));
    html += indented(QStringLiteral("- ") + b(QStringLiteral("表格序号")) +
                     QStringLiteral("：从1开始，如第1个表格序号为1"));
    // The picture number is the exception in this list: the first picture is 0, while the first
    // table, row and column are 1. The rule type notes above and the examples at the end repeat
    // these bases, so they have to change together.
    html += indented(QStringLiteral("- ") + b(QStringLiteral("图片序号")) +
                     QStringLiteral("：从0开始，如第1张图片序号为0"));

    html += sub_heading(QStringLiteral("表格序号多选格式："));
    html += indented(QStringLiteral("- 单个序号：1, 2, 3"));
    html += indented(QStringLiteral("- 逗号分隔：1,2,3"));
    html += indented(QStringLiteral("- 范围格式：1-3 (表示1,2,3)"));
    // Ranges include both ends, so 3-5 stands for 3, 4 and 5, and the whole sample gives five
    // tables.
    html += indented(QStringLiteral("- 混合格式：1,3-5,7 (表示1,3,4,5,7)"));

    html += sub_heading(QStringLiteral("不必数表格和行列：「查看文档结构」"));
    // The fallback to the first document matches the main window, which passes
    // FilePanel::first_selected_row() to the outline.
    html += indented(
        QStringLiteral("- 点击「查看文档结构」，查看选中文档（未选中时为第一个文档）的段落、"
                       "表格（带表格序号和行号、列号）、图片和内容控件"));
    // This holds in template mode too: MainWindow::use_outline_rule() switches to custom mode
    // before it fills the editor, and returns without doing either when RunControl refuses because
    // of a run.
    html += indented(QStringLiteral(
        "- 点击其中一项，对应的规则就会填入规则编辑器；确认规则名称后点击「+ 新建规则」"));

    html += sub_heading(QStringLiteral("让文档自己说出字段：「自动识别」"));
    html += indented(QStringLiteral(
        "- 添加两份或更多同一格式的文档（如同一种验收表），点击「查看文档结构」旁的「自动识别」"));
    html += indented(QStringLiteral(
        "- 各文档内容不同、旁边的标签相同的位置（表格单元格、「标签：内容」段落、图片、"
        "内容控件、页眉页脚等）各生成一条规则，规则名称取自标签；所有文档都相同的内容不生成规则"));
    // The limit of 50 is plain text here, not taken from a constant, so it does not follow a
    // change in the program by itself.
    html += indented(QStringLiteral(
        "- 每条规则先在文档上试过，只有在每份文档上都恰好取出那个内容时才会列出。"
        "文档很多时只读取均匀分布的至多 50 份；格式与多数文档不同的文档不参与识别，并会列出"));
    html += indented(QStringLiteral(
        "- 识别结果逐条列出规则名称、类型、位置和前三个文档中的内容：勾选需要的规则"
        "（双击名称可以修改），点击「添加所选规则」放入规则列表；列表中已有规则时会先询问是否替换"));
    html += indented(QStringLiteral("- 识别过程中可以点击进度条旁的「取消」停止"));

    html += sub_heading(QStringLiteral("保存与加载规则："));
    html += indented(QStringLiteral("- 「保存规则」把规则列表保存为规则文件（.json），"
                                    "下次用「加载规则」读回"));
    html += indented(QStringLiteral("- 加载的规则会替换当前的规则列表；列表中已有规则时会先询问"));
    html += indented(QStringLiteral("- 同一个规则文件也可以交给命令行工具 velmora-cli 批量处理"));

    html += bold_line(QStringLiteral("方式二：模板中提取"));
    html +=
        lines({QStringLiteral("适用于提取表格内容或整段内容，用占位符标记"),
               QStringLiteral("步骤："), QStringLiteral("(1) 选择「模板中提取」"),
               QStringLiteral("(2) 点击「选择模板」选择模板文件，或把模板文件拖到「模板文件」一栏"),
               QStringLiteral("(3) 用 [字段名] 占位符标记需要提取的位置，每个占位符成为一条规则"),
               QStringLiteral("(4) 点击「开始提取」")});
    // For this button the main window passes FilePanel::pointed_row(), not first_selected_row() as
    // for the outline, so with several rows selected the two can take different documents.
    html += note(QStringLiteral("- 「创建模板」把选中的文档（未选中时为第一个文档）复制为") +
                 quoted(QStringLiteral("文件名_模板.docx")) +
                 QStringLiteral("并打开这个副本：在副本中填入占位符、保存，再选择它作为模板。"
                                "原文档不会被改动"));
    html += note(QStringLiteral("- 模板中没有占位符时，规则列表保持不变；"
                                "规则列表中已有规则时，替换前会先询问"));

    html += section(QStringLiteral("四、预览与提取"));
    // Step 4 rests on the main window's connection of FilePanel::document_activated to
    // ResultsPanel::preview_document, and the cancel button of step 3 on StatusRow::cancel_clicked
    // reaching RunControl::cancel.
    html += lines({QStringLiteral("1. 点击「预览结果」查看第一个文档的提取效果"),
                   QStringLiteral("2. 确认无误后点击「开始提取」提取所有文档"),
                   QStringLiteral("3. 进度条显示已处理的文档数；点击进度条旁的「取消」可以停止，"
                                  "表格保留提取之前的结果"),
                   QStringLiteral("4. 在文件列表中双击一个文档，可以预览这个文档的提取效果"),
                   QStringLiteral("5. 提取之后再添加、删除文件或修改规则，状态栏会提示") +
                       quoted(QStringLiteral("结果已过期，请重新提取"))});

    html += section(QStringLiteral("五、导出Excel"));
    html +=
        lines({QStringLiteral("步骤："),
               QStringLiteral("1. 设置输出目录（默认为桌面），也可以把文件夹拖到「输出目录」一栏"),
               QStringLiteral("2. 设置文件名"), QStringLiteral("3. 点击「导出Excel」保存结果"),
               QStringLiteral("4. 同名文件已存在时，会先询问是否替换")});

    html += section(QStringLiteral("六、输出格式"));
    html += lines(
        {QStringLiteral("导出的Excel工作簿有两张工作表："),
         QStringLiteral(
             "- 「提取结果汇总」：第一列为文件名，方便追溯数据来源（点击文件名可打开原文档）；"
             "每列对应一个提取规则"),
         QStringLiteral("- 每个Word文档从新的一行开始；提取整个表格时，表格展开为多行多列，"
                        "这个文档随之占用多行"),
         QStringLiteral(
             "- 「提取明细」：每条提取结果占一行（文件名、规则名称、规则类型、提取内容）"),
         QStringLiteral("- 图片放在单元格中，行高和列宽随图片调整")});

    // Overrides the default green, which sets the worked examples apart from the instructions.
    html += section(QStringLiteral("七、示例"), "#F39C12");
    html += example(QStringLiteral("提取工程名称："),
                    {QStringLiteral("规则类型：提取关键词后内容"),
                     QStringLiteral("规则名称：工程名称"), QStringLiteral("关键词：工程名称：")});
    html += example(QStringLiteral("提取验收时期："),
                    {QStringLiteral("规则类型：提取关键词后内容"),
                     QStringLiteral("规则名称：验收时期"), QStringLiteral("关键词：验收时期：")});
    html += example(QStringLiteral("提取验收结论整段："),
                    {QStringLiteral("规则类型：提取整段"), QStringLiteral("规则名称：验收结论"),
                     QStringLiteral("关键词：验收结论"),
                     QStringLiteral("→ 提取") + quoted(QStringLiteral("验收结论")) +
                         QStringLiteral("标题后面的整段内容")});
    html += example(QStringLiteral("提取两个关键词之间："),
                    {QStringLiteral("规则类型：提取两个关键词之间"),
                     QStringLiteral("关键词1：项目名称"), QStringLiteral("关键词2：项目描述"),
                     QStringLiteral("→ 提取") + quoted(QStringLiteral("项目名称")) +
                         QStringLiteral("和") + quoted(QStringLiteral("项目描述")) +
                         QStringLiteral("之间的内容")});
    // Table 2, row 1, column 1 means the top left cell of the second table; all three count from
    // 1.
    html += example(
        QStringLiteral("提取表格内容："),
        {QStringLiteral("规则类型：提取表格单元格"), QStringLiteral("规则名称：工程地点"),
         QStringLiteral("表格序号：2（第2个表格，从1开始）"),
         QStringLiteral("行号：1（第1行，从1开始）"), QStringLiteral("列号：1（第1列，从1开始）")});
    html += example(QStringLiteral("提取整个表格："),
                    {QStringLiteral("规则类型：提取整个表格"), QStringLiteral("规则名称：质量评估"),
                     QStringLiteral("表格序号：1（第1个表格）"),
                     QStringLiteral("→ 提取第1个表格的全部内容")});
    html += example(QStringLiteral("提取多个表格："),
                    {QStringLiteral("规则类型：提取整个表格"), QStringLiteral("规则名称：质量评估"),
                     QStringLiteral("表格序号：1,2,3（第1、2、3个表格）"),
                     QStringLiteral("→ 提取第1、2、3个表格的内容合并输出")});
    // The only number in the examples that counts from 0; the next example finds a picture by
    // table, row and column, which count from 1.
    html +=
        example(QStringLiteral("提取图片（按序号）："),
                {QStringLiteral("规则类型：提取图片"), QStringLiteral("规则名称：现场照片"),
                 QStringLiteral("图片位置：使用序号"), QStringLiteral("图片序号：0（第1张图片）")});
    html += example(QStringLiteral("提取图片（按表格位置）："),
                    {QStringLiteral("规则类型：提取图片"), QStringLiteral("规则名称：施工前图片"),
                     QStringLiteral("图片位置：使用表格位置"),
                     QStringLiteral("图片表格号：1（图片在第1个表格）"),
                     QStringLiteral("图片行号：1（图片在第1行）"),
                     QStringLiteral("图片列号：2（图片在第2列）")});
    html += example(QStringLiteral("提取内容控件："),
                    {QStringLiteral("规则类型：提取内容控件"), QStringLiteral("规则名称：验收结论"),
                     QStringLiteral("控件标签/标题：验收结论"),
                     QStringLiteral("→ 提取标签或标题为") + quoted(QStringLiteral("验收结论")) +
                         QStringLiteral("的内容控件中的内容")});
    // Closes the div opened at the top; anything appended after this would lose its font and line
    // spacing.
    html += QStringLiteral("</div>");
    return html;
}

} // namespace velmora
