// Pictures: by the table cell that holds one, or by the ordinal number among the main part's
// picture relationships.

#include "docx_reader.h"
#include "extraction.h"
#include "image_record.h"

namespace velmora::extraction {

std::optional<ImageRecord> _extract_image(const WordDocument& doc, const ExtractRule& rule) {
    if (rule.table_index != 0 && rule.row != 0 && rule.column) {
        // The cell form is final: an empty cell does not fall back to the ordinal.
        return _extract_image_by_position(doc, rule.table_index, rule.row, *rule.column);
    }
    if (!rule.image_index || *rule.image_index < 0) {
        return std::nullopt;
    }
    const docx::Document& d = doc.content();
    const std::vector<const docx::Relationship*> pictures = picture_relationships(d);
    if (static_cast<std::size_t>(*rule.image_index) >= pictures.size()) {
        return std::nullopt;
    }
    const docx::Relationship& rel = *pictures[static_cast<std::size_t>(*rule.image_index)];
    return image_record(doc, rel, *d.target_part(rel));
}

std::optional<ImageRecord> _extract_image_by_position(const WordDocument& doc, int table_index, int row, int col) {
    const docx::Table* table = get_table(doc, table_index);
    if (!table || row < 1 || static_cast<std::size_t>(row) > table->rows.size() || col < 1 ||
        col > table->column_count) {
        return std::nullopt;
    }
    // Bounded by the grid, yet a row may list fewer cells than the grid has columns.
    const std::vector<std::uint32_t>& listed = table->rows[static_cast<std::size_t>(row - 1)];
    if (static_cast<std::size_t>(col) > listed.size()) {
        return std::nullopt;
    }
    const docx::Cell& found = table->cells[listed[static_cast<std::size_t>(col - 1)]];
    if (!_cell_has_image(found)) {
        return std::nullopt;
    }
    return _get_cell_image_data(found, doc);
}

bool _cell_has_image(const docx::Cell& cell) {
    return !cell.drawings.empty();
}

std::optional<ImageRecord> _get_cell_image_data(const docx::Cell& cell, const WordDocument& doc) {
    const docx::Relationship* rel = cell_picture_relationship(cell, doc.content());
    if (!rel) {
        return std::nullopt;
    }
    const docx::Part* part = doc.content().target_part(*rel);
    if (!part) {
        return std::nullopt; // an unreadable picture ends the lookup
    }
    return image_record(doc, *rel, *part);
}

QList<ImageRecord> get_all_images(const WordDocument& doc) {
    QList<ImageRecord> images;
    for (const docx::Relationship* rel : picture_relationships(doc.content())) {
        images.append(image_record(doc, *rel, *doc.content().target_part(*rel)));
    }
    return images;
}

} // namespace velmora::extraction
