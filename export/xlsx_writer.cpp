#include "xlsx_writer.h"

#include <cerrno>
#include <unordered_map>
#include <utility>

#include <xlsxwriter.h>

#include "cell_text.h"
#include "file_link.h"
#include "native_path.h"
#include "pictures/pictures.h"
#include "quiet_stderr.h"
#include "workbook_model.h"

namespace velmora::xlsx {
namespace {

// Excel's column width unit is the width of the widest digit of the default font (7 pixels
// for Calibri 11) and libxlsxwriter adds 5 pixels of padding to the width it is given.
constexpr double kDigitPixels = 7;
constexpr double kPaddingPixels = 5;

lxw_color_t rgb(const QString& hex) {
    return static_cast<lxw_color_t>(hex.toUInt(nullptr, 16));
}

class FormatCache {
public:
    FormatCache(lxw_workbook* wb, const WorkbookStyles& styles)
        : wb_(wb)
        , styles_(styles) {}

    lxw_format* get(const CellStyle& style) {
        if (style.empty()) {
            return nullptr;
        }
        const auto [it, inserted] = formats_.try_emplace(style.key(), nullptr);
        if (inserted) {
            it->second = make(style);
        }
        return it->second;
    }

private:
    lxw_format* make(const CellStyle& style) {
        lxw_format* f = workbook_add_format(wb_);
        if (!f) {
            return nullptr;
        }
        // Every styled cell sits in the middle of its row's height: a file name beside a
        // picture row's 72 points reads with its picture, not under it.
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (style.font != FontRole::None) {
            const FontSpec& font =
                style.font == FontRole::Header ? styles_.header_font : styles_.default_font;
            format_set_font_name(f, font.family.toUtf8().constData());
            format_set_font_size(f, font.size);
            if (font.bold) {
                format_set_bold(f);
            }
            if (!font.color.isEmpty()) {
                format_set_font_color(f, rgb(font.color));
            }
        }
        if (style.header_fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_fg_color(f, rgb(styles_.header_fill.color));
            format_set_bg_color(f, rgb(styles_.header_fill.color));
        }
        if (style.border && styles_.border.thin) {
            format_set_border(f, LXW_BORDER_THIN);
        }
        switch (style.alignment) {
        case Alignment::None:
            break;
        case Alignment::Centred:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case Alignment::FileName:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case Alignment::TextWrap:
            format_set_align(f, LXW_ALIGN_LEFT);
            format_set_text_wrap(f);
            break;
        case Alignment::WrapOnly:
            format_set_text_wrap(f);
            break;
        }
        return f;
    }

    lxw_workbook* wb_;
    const WorkbookStyles& styles_;
    std::unordered_map<std::uint32_t, lxw_format*> formats_;
};

// What failed, in the interface's language where libxlsxwriter's own text would only say
// "Usually a permissions error".
QString describe(lxw_error e) {
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法创建文件");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("无法写入临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("写入压缩包失败");
    default:
        return QString::fromUtf8(lxw_strerror(e));
    }
}

WriteOutcome failure(lxw_error e) {
    const int saved = errno;
    return WriteOutcome{describe(e), saved, {}};
}

// A cell's text, or nothing but its format; a file name that links to its document keeps its
// own format.
lxw_error write_cell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const GridCell& c,
                     lxw_format* format, const FileLink* link) {
    if (c.text.isEmpty()) {
        return format ? worksheet_write_blank(ws, row, col, format) : LXW_NO_ERROR;
    }
    const QByteArray text = cell_xml_text(c.text);
    if (link) {
        return worksheet_write_url_opt(ws, row, col, link->url.constData(), format,
                                       text.constData(), link_tip(link->path).toUtf8().constData());
    }
    return worksheet_write_string(ws, row, col, text.constData(), format);
}

// A sheet of hundreds of rows and a dozen columns printed as it is runs to hundreds of pages,
// its columns split over several: landscape, as many pages down as it takes but one across,
// with the titles of row 1 on every page.
void set_up_printing(lxw_worksheet* ws) {
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_repeat_rows(ws, 0, 0);
}

// Pictures first, as stand-ins, which libxlsxwriter refuses only when the machine does (no
// temporary file, no memory): the export then fails rather than lose pictures silently.
// `drawings` gets the sheet's drawing part when it has pictures.
WriteOutcome write_sheet(lxw_worksheet* ws, SheetGrid& sheet, FormatCache& formats,
                         StandInFiles& stand_ins, std::vector<SheetDrawing>& drawings) {
    errno = 0;
    if (const lxw_error e = insert_stand_ins(ws, sheet, stand_ins); e != LXW_NO_ERROR) {
        return failure(e);
    }
    if (!sheet.pictures().empty()) {
        drawings.push_back(
            SheetDrawing{drawing_part(static_cast<int>(drawings.size()) + 1), &sheet});
    }
    // Row by row, as libxlsxwriter's constant-memory mode needs them, each row's height before
    // its cells; each row is freed once it is written.
    std::vector<std::vector<GridCell>> rows = sheet.take_rows();
    const std::vector<float>& heights = sheet.row_heights();
    const auto& links = sheet.file_links();
    auto link = links.begin();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        if (r < heights.size() && heights[r] > 0) {
            const lxw_error e = worksheet_set_row(ws, row, heights[r], nullptr);
            if (e != LXW_NO_ERROR) {
                return failure(e);
            }
        }
        for (const GridCell& c : std::exchange(rows[r], {})) {
            const auto col = static_cast<lxw_col_t>(c.col - 1);
            const std::pair<int, int> at(static_cast<int>(r) + 1, c.col);
            while (link != links.end() && link->first < at) {
                ++link; // a link to a cell that holds nothing
            }
            const FileLink* linked =
                link != links.end() && link->first == at ? &link->second : nullptr;
            const lxw_error e = write_cell(ws, row, col, c, formats.get(c.style), linked);
            if (e != LXW_NO_ERROR) {
                return failure(e);
            }
        }
    }
    for (const auto& [col, width] : sheet.column_widths()) {
        const auto c = static_cast<lxw_col_t>(col - 1);
        const lxw_error e = worksheet_set_column(ws, c, c, writer_column_width(width), nullptr);
        if (e != LXW_NO_ERROR) {
            return failure(e);
        }
    }
    if (const auto& frozen = sheet.frozen_at()) {
        worksheet_freeze_panes(ws, static_cast<lxw_row_t>(frozen->first - 1),
                               static_cast<lxw_col_t>(frozen->second - 1));
    }
    set_up_printing(ws);
    return {};
}

} // namespace

double writer_column_width(double width) {
    if (width < 1) {
        return width;
    }
    return (width * kDigitPixels - kPaddingPixels) / kDigitPixels;
}

WriteOutcome write_xlsx(WorkbookModel& model, const WorkbookStyles& styles, const QString& path,
                        const QString& scratch_folder) {
    const QuietStderr quiet; // a failure comes back as a value and a text
    // Each row goes to a temporary file as soon as the next one starts, instead of the whole
    // sheet staying in memory; texts are then stored in their cells, not in a shared table.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    QByteArray tmpdir = native_path(scratch_folder);
    options.tmpdir = tmpdir.data();
    const QByteArray file = native_path(path);
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        return WriteOutcome{describe(LXW_ERROR_MEMORY_MALLOC_FAILED), ENOMEM, {}};
    }
    FormatCache formats(wb, styles);
    StandInFiles stand_ins(scratch_folder);
    std::vector<SheetDrawing> drawings;
    for (const auto& sheet : model.sheets()) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->title().toUtf8().constData());
        if (!ws) {
            lxw_workbook_free(wb);
            return WriteOutcome{QStringLiteral("无法添加工作表"), 0, {}};
        }
        const WriteOutcome out = write_sheet(ws, *sheet, formats, stand_ins, drawings);
        if (!out.error.isEmpty()) {
            lxw_workbook_free(wb);
            return out;
        }
    }
    errno = 0;
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        return failure(e);
    }
    WriteOutcome out;
    out.drawings = std::move(drawings);
    return out;
}

} // namespace velmora::xlsx
