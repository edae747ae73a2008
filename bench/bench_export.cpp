// Cost of writing the result workbook.
//
//   build/release/bench/bench_export [N ...]      (default: 1000 10000)
//
// For each N, builds in memory the results of N documents × 9 rules (five texts, a row, a
// 3 × 2 table and two pictures of photographic noise, distinct per document) and, in the same
// run, times (a) export_results and (b) libxlsxwriter alone writing the same
// cells, spilled table and pictures from memory, best of three each, interleaved. Prints the ratio,
// the time per document (so that 1,000 and 10,000 can be compared for linearity) and the peak
// resident memory during the export, results included, beside 1.2 × the picture bytes + 64 MiB.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>

#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "excel_exporter.h"
#include "form_generator.h"

using namespace velmora;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Peak resident memory since the last reset, in bytes (VmHWM; the reset needs Linux 4.0).
long long peak_rss() {
    // Scans for the line that starts with "VmHWM:". The offset 6 skips that label, and atoll skips
    // the padding and stops at the unit, so "VmHWM:  2048 kB" gives 2048 × 1024 = 2097152. Gives 0
    // when the field cannot be read.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atoll(line.c_str() + 6) * 1024;
        }
    }
    return 0;
}
// Writing 5 sets the peak back to the current resident size, not to zero, so whatever the process
// already holds still counts in the next peak_rss(). The temporary stream is flushed and closed at
// the end of the statement, hence before the caller starts the measured work.
void reset_peak_rss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Copies by length rather than up to a terminator, because PNG data contains zero bytes.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<int>(s.size()));
}

struct Data {
    QList<ExtractResult> results;
    // Sum of the encoded sizes of the pictures in results; main derives the printed memory bound
    // from it.
    long long picture_bytes = 0;
};

// Appends the results document by document, nine in a row and with the rules in the same order
// each time. prepare() finds documents and columns by that position alone, so a rule added,
// dropped or made conditional here must be matched in kRules.
Data make_results(int n) {
    Data d;
    const QString text = rule_type_label(RuleType::KEYWORD_AFTER);
    for (int i = 0; i < n; ++i) {
        const QString num = QString::number(i);
        // Ten folders in rotation, while the number in the name keeps the files distinct: i = 23
        // gives folder3 and a name ending in _23.docx.
        const QString path =
            QStringLiteral("/bench/folder%1/验收报告_%2.docx").arg(i % 10).arg(num);
        const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        auto add = [&](const char16_t* rule, RuleType type, ExtractContent content) {
            d.results << ExtractResult{file, QString::fromUtf16(rule), type, std::move(content),
                                       path, {}};
        };
        add(u"工程名称", RuleType::KEYWORD_AFTER, QStringLiteral("第%1号教学楼").arg(num));
        // The day stays within 1 to 28: i = 27 gives 28 and i = 28 starts again at 1.
        add(u"验收日期", RuleType::KEYWORD_AFTER, QStringLiteral("2024年5月%1日").arg(1 + i % 28));
        add(u"项目名称", RuleType::KEYWORD_AFTER,
            QStringLiteral("城东新区第%1期建设项目").arg(num));
        add(u"施工单位", RuleType::CELL, QStringLiteral("第%1建筑工程有限公司").arg(i % 37));
        add(u"验收结论", RuleType::PARAGRAPH,
            QStringLiteral("验收小组对工程实体质量、观感质量及技术资料进行了全面检查，"
                           "未发现影响结构安全的问题，同意通过验收。编号%1")
                .arg(num));
        add(u"参加人员", RuleType::ROW,
            QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")});
        add(u"检查表", RuleType::TABLE,
            TableRecord{{{QStringLiteral("项目"), QStringLiteral("结果")},
                         {QStringLiteral("主体结构"), QStringLiteral("合格")},
                         {QStringLiteral("观感质量"), QStringLiteral("良好%1").arg(i % 5)}}});
        // Seeds 2i and 2i + 1 never meet between documents: document 3 uses 6 and 7, document 4
        // uses 8 and 9. Every picture record carries the same part name, so only the bytes tell
        // them apart.
        for (const auto& [w, h, seed, rule] :
             {std::tuple{96, 72, 2 * i, u"现场照片"}, std::tuple{160, 120, 2 * i + 1, u"平面图"}}) {
            const QByteArray png = bytes(bench::photo_png(w, h, seed));
            d.picture_bytes += png.size();
            add(rule, RuleType::IMAGE,
                ImageRecord{QStringLiteral("media/image1.png"), png, QStringLiteral("image/png")});
        }
    }
    (void)text;
    return d;
}

// libxlsxwriter alone: the same cells, spilled table and pictures, with texts already in UTF-8
// and no checks, conversions, anchor rewrite or safe replace.
struct Prepared {
    // One value in the form libxlsxwriter takes it; kind says which of the three members below is
    // filled, and the others stay empty.
    struct Cell {
        int kind; // 0 text, 1 table, 2 picture
        std::string text;
        std::vector<std::vector<std::string>> table;
        QByteArray picture;
    };
    // One line of the detail sheet. Its content is text or a picture, since prepare() flattens
    // tables for this sheet.
    struct Row {
        std::string file, rule, type;
        Cell content;
    };
    std::vector<std::string> rules;
    // A file name with its cells in the order of rules, so that cell k belongs in column k + 1,
    // after the file name.
    std::vector<std::pair<std::string, std::vector<Cell>>> documents;
    std::vector<Row> detail;
};

// Does the conversion to UTF-8 ahead of time, so that it stays out of libxlsxwriter's timing.
// Whatever is neither table nor picture, the list of a row included, becomes a single text through
// display_text.
Prepared::Cell prepare(const ExtractContent& c) {
    Prepared::Cell cell{0, {}, {}, {}};
    if (const TableRecord* t = as_table(c)) {
        cell.kind = 1;
        for (const QStringList& row : t->data) {
            cell.table.emplace_back();
            for (const QString& s : row) {
                cell.table.back().push_back(s.toStdString());
            }
        }
    } else if (const ImageRecord* img = as_image(c)) {
        cell.kind = 2;
        cell.picture = img->data.read();
    } else {
        cell.text = display_text(c).toStdString();
    }
    return cell;
}

// Needs at least rules_per_document results, in equal blocks with the same rule order, as
// make_results() gives them. The rule names are read from the first block only.
Prepared prepare(const QList<ExtractResult>& results, int rules_per_document) {
    Prepared p;
    for (int k = 0; k < rules_per_document; ++k) {
        p.rules.push_back(results.at(k).rule_name.toStdString());
    }
    for (int i = 0; i < results.size(); ++i) {
        const ExtractResult& r = results.at(i);
        // A document begins by position, not by a change of file name: with nine rules, results 0,
        // 9, 18 and so on open a new entry.
        if (i % rules_per_document == 0) {
            p.documents.emplace_back(r.file.toStdString(), std::vector<Prepared::Cell>{});
        }
        p.documents.back().second.push_back(prepare(r.content));
        // The detail sheet has one cell per result, so a table is turned into one text here, while
        // the copy for the summary sheet keeps its rows and columns to be spilled.
        Prepared::Cell detail = prepare(r.content);
        if (detail.kind == 1) {
            detail.kind = 0;
            detail.text = table_display_text(*as_table(r.content)).toStdString();
            detail.table.clear();
        }
        p.detail.push_back(Prepared::Row{r.file.toStdString(), r.rule_name.toStdString(),
                                         r.rule_label().toStdString(), std::move(detail)});
    }
    return p;
}

void insert_picture(lxw_worksheet* ws, int row, int col, const QByteArray& png) {
    lxw_image_options o{};
    // 96 × 1.25 = 120 and 72 × 1.25 = 90; the larger picture, 160 × 120, comes to 200 × 150.
    o.x_scale = 1.25; // about 120 × 90 pixels; the exact scale costs nothing here
    o.y_scale = 1.25;
    worksheet_insert_image_buffer_opt(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                      reinterpret_cast<const unsigned char*>(png.constData()),
                                      static_cast<size_t>(png.size()), &o);
}

// Fills two sheets, the summary with a column per rule and the detail with a line per result.
// libxlsxwriter assembles and writes the file in workbook_close, so that call has to stay inside
// the function for the timing to cover the real work.
bool libxlsxwriter_alone(const Prepared& p, const QString& path) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_format* header = workbook_add_format(wb);
    format_set_bold(header);
    format_set_font_name(header, "微软雅黑");
    format_set_bg_color(header, 0x2E86AB);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format* body = workbook_add_format(wb);
    format_set_font_name(body, "微软雅黑");
    format_set_border(body, LXW_BORDER_THIN);
    format_set_text_wrap(body);

    lxw_worksheet* ws = workbook_add_worksheet(wb, "提取结果汇总");
    worksheet_write_string(ws, 0, 0, "文件名", header);
    for (std::size_t k = 0; k < p.rules.size(); ++k) {
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(k + 1), p.rules[k].c_str(), header);
    }
    // Next free row of the summary, below the header in row 0. It also moves within a document,
    // when a table spills.
    int row = 1;
    for (const auto& [file, cells] : p.documents) {
        worksheet_write_string(ws, static_cast<lxw_row_t>(row), 0, file.c_str(), body);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const auto col = static_cast<lxw_col_t>(k + 1);
            const Prepared::Cell& c = cells[k];
            if (c.kind == 1) {
                for (std::size_t i = 0; i < c.table.size(); ++i) {
                    for (std::size_t j = 0; j < c.table[i].size(); ++j) {
                        worksheet_write_string(ws, static_cast<lxw_row_t>(row + i),
                                               static_cast<lxw_col_t>(col + j),
                                               c.table[i][j].c_str(), body);
                    }
                }
                // Cells after the table go on the row below it. The first document has its texts
                // and a three-row table from row 1, its pictures on row 4, and the next document
                // starts on row 5.
                row += static_cast<int>(c.table.size());
            } else if (c.kind == 2) {
                insert_picture(ws, row, col, c.picture);
            } else {
                worksheet_write_string(ws, static_cast<lxw_row_t>(row), col, c.text.c_str(), body);
            }
        }
        ++row;
    }
    worksheet_set_column(ws, 0, 0, 40, nullptr);
    worksheet_set_column(ws, 1, static_cast<lxw_col_t>(p.rules.size()), 20, nullptr);
    worksheet_freeze_panes(ws, 1, 0);

    lxw_worksheet* detail = workbook_add_worksheet(wb, "提取明细");
    const char* titles[] = {"文件名", "规则名称", "规则类型", "提取内容"};
    for (lxw_col_t c = 0; c < 4; ++c) {
        worksheet_write_string(detail, 0, c, titles[c], header);
    }
    for (std::size_t n = 0; n < p.detail.size(); ++n) {
        const Prepared::Row& r = p.detail[n];
        const auto rr = static_cast<lxw_row_t>(n + 1);
        worksheet_write_string(detail, rr, 0, r.file.c_str(), body);
        worksheet_write_string(detail, rr, 1, r.rule.c_str(), body);
        worksheet_write_string(detail, rr, 2, r.type.c_str(), body);
        if (r.content.kind == 2) {
            insert_picture(detail, static_cast<int>(rr), 3, r.content.picture);
            // A picture floats over the sheet and gives the cell no format; the formatted blank
            // draws the border there as in the other lines.
            worksheet_write_blank(detail, rr, 3, body);
        } else {
            worksheet_write_string(detail, rr, 3, r.content.text.c_str(), body);
        }
    }
    worksheet_set_column(detail, 0, 0, 40, nullptr);
    worksheet_set_column(detail, 1, 1, 20, nullptr);
    worksheet_set_column(detail, 2, 2, 15, nullptr);
    worksheet_set_column(detail, 3, 3, 50, nullptr);
    worksheet_freeze_panes(detail, 1, 0);
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Number of add() calls per document in make_results(): five texts, a row, a table and two
// pictures.
constexpr int kRules = 9;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {1000, 10000};
    }
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("exporter.xlsx"));
    const QString theirs = dir.filePath(QStringLiteral("libxlsxwriter.xlsx"));

    std::vector<std::pair<double, double>> per_document; // exporter, libxlsxwriter alone
    std::printf("%9s %12s %12s %16s %7s %12s %14s %12s\n", "documents", "pictures", "exporter",
                "libxlsxwriter", "ratio", "ms/document", "peak memory", "bound");
    for (int n : sizes) {
        const Data data = make_results(n);
        std::optional<Prepared> prepared; // built after the first export, not to count in it
        // Larger than any real time, so the first round always replaces it.
        double best_ours = 1e30;
        double best_theirs = 1e30;
        long long peak = 0;
        for (int round = 0; round < 3; ++round) {
            QFile::remove(ours);
            // Hands freed heap back to the system before the peak is reset; otherwise memory left
            // over from a smaller N would still be resident and count in the peak of the next one.
            malloc_trim(0);
            reset_peak_rss();
            auto start = Clock::now();
            const Result<ExportReport> out = export_results(ours, data.results);
            best_ours = std::min(best_ours, seconds_since(start));
            if (round == 0) { // before libxlsxwriter alone has grown the heap
                peak = peak_rss();
                // Done once, after the peak has been read and outside both timed spans, then
                // reused in the later rounds.
                prepared = prepare(data.results, kRules);
            }
            if (!out) {
                std::fprintf(stderr, "export failed: %s\n", out.error().text.toUtf8().constData());
                return 1;
            }
            QFile::remove(theirs);
            start = Clock::now();
            if (!libxlsxwriter_alone(*prepared, theirs)) {
                std::fprintf(stderr, "libxlsxwriter failed\n");
                return 1;
            }
            best_theirs = std::min(best_theirs, seconds_since(start));
        }
        const double mib = 1024.0 * 1024.0;
        // Printed for comparison only; the exit status does not depend on it. 100 MiB of pictures
        // give 1.2 × 100 + 64 = 184 MiB.
        const double bound = 1.2 * static_cast<double>(data.picture_bytes) + 64 * mib;
        std::printf("%9d %8.1f MiB %10.2f s %14.2f s %7.2f %12.3f %10.1f MiB %8.1f MiB\n", n,
                    static_cast<double>(data.picture_bytes) / mib, best_ours, best_theirs,
                    best_ours / best_theirs, best_ours / n * 1000, static_cast<double>(peak) / mib,
                    bound / mib);
        std::fflush(stdout);
        // Seconds per document, kept for the comparison across sizes after the loop.
        per_document.emplace_back(best_ours / n, best_theirs / n);
    }
    // Compares the last size given with the first, so a single size prints nothing. If 1,000
    // documents take 1 s and 10,000 take 12 s, the figure is 0.0012 / 0.001 = 1.20; 1.00 is
    // exactly linear.
    if (per_document.size() > 1) {
        // Linear when the time per document stays; libxlsxwriter's own shows what the machine
        // and the size do to any writer.
        std::printf("time per document, %d against %d documents: exporter %.2f, libxlsxwriter "
                    "alone %.2f\n",
                    sizes.back(), sizes.front(),
                    per_document.back().first / per_document.front().first,
                    per_document.back().second / per_document.front().second);
    }
    return 0;
}
