#pragma once
// The fixed styles of the result workbook, as plain values, and the style flags a laid-out
// cell carries. Which font a cell uses is a role (header or default), resolved against the
// exporter's own styles when the workbook is written.

#include <cstdint>

#include <QString>

namespace velmora::xlsx {

struct FontSpec {
    QString family;
    double size = 11;
    bool bold = false;
    QString color; // six hexadecimal digits, RGB; empty keeps the writer's default
};

struct FillSpec {
    QString color; // a solid fill: foreground and background both in this colour
};

struct BorderSpec {
    bool thin = true; // a thin line on each of the four sides
};

enum class FontRole : std::uint8_t { None, Header, Default };

// The horizontal alignments and wrapping of the workbook; every styled cell is centred
// vertically.
enum class Alignment : std::uint8_t {
    None,
    Centred,  // centred, no wrap: headers, pictures and picture markers
    FileName, // left, no wrap: a document's file name in the summary
    TextWrap, // left, wrap: summary contents and spilled tables
    WrapOnly, // wrap alone: detail sheet contents
};

struct CellStyle {
    FontRole font = FontRole::None;
    bool header_fill = false;
    bool border = false;
    Alignment alignment = Alignment::None;

    // A small number that tells styles apart; equal styles give equal keys.
    std::uint32_t key() const {
        return static_cast<std::uint32_t>(font) | (header_fill ? 4u : 0u) | (border ? 8u : 0u) |
               (static_cast<std::uint32_t>(alignment) << 4);
    }
    bool empty() const { return key() == 0; }
};

// The exporter's four styles, handed to the writer.
struct WorkbookStyles {
    FontSpec header_font;
    FontSpec default_font;
    FillSpec header_fill;
    BorderSpec border;
};

} // namespace velmora::xlsx
