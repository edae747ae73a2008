// Rows list their cells the way a person counts columns on the page: a horizontally merged
// cell once per grid column it spans, a vertically merged cell as the cell that starts the
// merge, and nothing for the columns skipped before or after the row's cells.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "detail.h"

namespace velmora::docx::detail {
namespace {

// Hostile spans and rows must not blow a row up to millions of entries; real tables stay far
// below 64 grid columns (Word's own limit). A row lists cells up to the 16,384 columns of a
// worksheet: the workbook cuts a wider row at its last column and marks the cut there. The
// positions of all tables together stay bounded by Limits::max_table_positions.
constexpr long kMaxSpan = 1024;
constexpr long kMaxColumns = 16384;
constexpr int kMaxWrapperDepth = 64;

long int_attribute(pugi::xml_node node, long fallback) {
    const char* v = node.attribute("w:val").value();
    if (!*v) {
        return fallback;
    }
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end == v ? fallback : n;
}

bool is(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// Children named `name`, looking through content controls and custom XML wrappers. Notes the
// controls it passes through, and tables nested in cells that hold form fields.
template <class F>
void for_each_wrapped(pugi::xml_node parent, const char* name, BodyNotes* notes, F&& f,
                      int depth = 0) {
    if (depth > kMaxWrapperDepth) {
        return;
    }
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (is(child, name)) {
            f(child);
        } else if (is(child, "w:sdt")) {
            if (notes) {
                notes->form_fields = true;
            }
            for_each_wrapped(child.child("w:sdtContent"), name, notes, f, depth + 1);
        } else if (is(child, "w:customXml")) {
            for_each_wrapped(child, name, notes, f, depth + 1);
        } else if (notes && !notes->form_fields && is(child, "w:tbl") &&
                   contains_form_fields(child)) {
            notes->form_fields = true;
        }
    }
}

Cell read_cell(pugi::xml_node tc, BodyNotes* notes) {
    Cell cell;
    bool first = true;
    for_each_wrapped(tc, "w:p", notes, [&](pugi::xml_node p) {
        if (!first) {
            cell.text += u'\n';
        }
        first = false;
        append_paragraph_text(p, cell.text, &cell.drawings, notes);
    });
    return cell;
}

} // namespace

Table read_table(pugi::xml_node tbl, TableBudget* budget, BodyNotes* notes) {
    Table table;
    for (pugi::xml_node col : tbl.child("w:tblGrid").children("w:gridCol")) {
        (void)col;
        ++table.column_count;
    }
    // Grid column -> the cell that starts the vertical merge running through it.
    std::unordered_map<long, std::uint32_t> merge_owner;
    // The cell that stands for repeats past the budget, made when the first one is cut.
    std::optional<std::uint32_t> cut_cell;
    // `id` listed `times` more at positions that repeat it: the id each of them lists.
    const auto repeat = [&](std::uint32_t id, std::uint64_t times) {
        const std::uint64_t cost = times * table.cells[id].text.size();
        if (cost <= budget->repeated_text_left) {
            budget->repeated_text_left -= cost;
            return id;
        }
        budget->repeated_text_left = 0;
        if (!cut_cell) {
            cut_cell = static_cast<std::uint32_t>(table.cells.size());
            table.cells.push_back(Cell{kRepeatCutMarker, {}});
        }
        return *cut_cell;
    };

    for_each_wrapped(tbl, "w:tr", notes, [&](pugi::xml_node tr) {
        if (budget->exceeded) {
            return;
        }
        std::vector<std::uint32_t> listed;
        const pugi::xml_node trPr = tr.child("w:trPr");
        long column = std::clamp(int_attribute(trPr.child("w:gridBefore"), 0), 0L, kMaxSpan);
        for_each_wrapped(tr, "w:tc", notes, [&](pugi::xml_node tc) {
            if (column >= kMaxColumns || budget->exceeded) {
                return;
            }
            const pugi::xml_node tcPr = tc.child("w:tcPr");
            const long span = std::clamp(int_attribute(tcPr.child("w:gridSpan"), 1), 1L, kMaxSpan);
            if (static_cast<std::uint64_t>(span) > budget->positions_left) {
                budget->positions_left = 0;
                budget->exceeded = true;
                return;
            }
            budget->positions_left -= static_cast<std::uint64_t>(span);
            const pugi::xml_node vmerge = tcPr.child("w:vMerge");
            const bool restart =
                vmerge && std::strcmp(vmerge.attribute("w:val").value(), "restart") == 0;
            const bool continues = vmerge && !restart;

            const auto owner = merge_owner.find(column);
            if (continues && owner != merge_owner.end()) {
                const std::uint32_t id = repeat(owner->second, static_cast<std::uint64_t>(span));
                listed.insert(listed.end(), static_cast<std::size_t>(span), id);
            } else {
                const auto id = static_cast<std::uint32_t>(table.cells.size());
                table.cells.push_back(read_cell(tc, notes));
                for (long c = column; c < column + span; ++c) {
                    if (restart || continues) {
                        merge_owner[c] = id;
                    } else {
                        merge_owner.erase(c);
                    }
                }
                listed.push_back(id);
                const std::uint32_t again = repeat(id, static_cast<std::uint64_t>(span - 1));
                listed.insert(listed.end(), static_cast<std::size_t>(span - 1), again);
            }
            column += span;
        });
        table.rows.push_back(std::move(listed));
    });
    return table;
}

} // namespace velmora::docx::detail
