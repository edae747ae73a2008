// The package reader on arbitrary bytes: a zip or compound file as given, or a part list
// (part_list.h) packed into a zip first, so that mutations reach the XML. Every field of the
// model that comes back is read, and the model's promises are checked.

#include <cstdint>
#include <string>
#include <string_view>

#include "docx_reader.h"
#include "fuzz_check.h"
#include "part_list.h"
#include "well_formed.h"

using namespace velmora;
using velmora::fuzz::require;

namespace {

// Walks the model and adds up text and data sizes. The total means nothing by itself; it gives
// each read a use, so that a bad index or length has a chance to show while fuzzing.
std::size_t touch(const docx::Document& d) {
    std::size_t sum = 0;
    for (const docx::Paragraph& p : d.paragraphs) {
        require(testkit::is_utf16(p.text), "paragraph text is UTF-16");
        sum += p.text.size();
    }
    for (const docx::Table& t : d.tables) {
        require(t.column_count >= 0, "column count");
        for (const docx::Cell& c : t.cells) {
            require(testkit::is_utf16(c.text), "cell text is UTF-16");
            sum += c.text.size();
            for (const std::string& embed : c.drawings) {
                // An embed id may have no relationship, so a null result here breaks no promise.
                if (const docx::Relationship* rel = d.relationship(embed)) {
                    sum += rel->target.size();
                }
            }
        }
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            for (std::size_t k = 0; k < t.rows[r].size(); ++k) {
                // Rows hold indices into the table's cells, so the bound is checked before cell(r,
                // k) is asked for the same entry.
                require(t.rows[r][k] < t.cells.size(), "a row lists an existing cell");
                sum += t.cell(r, k).text.size();
            }
        }
    }
    for (const docx::Relationship& rel : d.relationships) {
        // Ids are compared, not addresses, so two relationships that share an id still pass,
        // whichever of them the lookup returns.
        const docx::Relationship* found = d.relationship(rel.id);
        require(found && found->id == rel.id, "relationship found by its id");
        // -1 is the one value accepted outside the list of parts: with three parts, -1 to 2 pass.
        require(rel.part >= -1 && rel.part < static_cast<int>(d.parts.size()), "part index");
        if (const docx::Part* part = d.target_part(rel)) {
            sum += part->data().size() + part->content_type.size();
        }
    }
    for (const docx::Part& part : d.parts) {
        require(!part.name.empty() && part.name.front() != '/', "part name is relative");
        require(part.name.find("../") == std::string::npos && part.name != "..",
                "part name stays inside the package");
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const docx::OpenResult r = fuzz::open_input(data, size);
    if (!r) {
        // A refused input is a normal outcome, provided that it says why.
        require(!r.error.empty(), "a failure carries an error text");
        require(testkit::is_utf8(r.error), "the error text is UTF-8: " + r.error);
        return 0;
    }
    require(r.error.empty(), "a document comes without an error text");
    // The volatile store keeps the compiler from dropping the sum, and with it the reads made in
    // touch.
    volatile std::size_t sink = touch(*r.document);
    (void)sink;
    return 0;
}
