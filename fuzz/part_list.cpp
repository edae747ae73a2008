/*
 * Turns fuzzer input into an opened document, whether the bytes are a real package or a text
 * listing of parts. open_input hands binary bytes straight to the reader and sends the rest
 * through package_from_part_list, which splits the text at marker lines, fills in the package
 * parts the text lacks and zips the result. part_list_from_entries goes the other way and writes
 * text for that same splitter.
 */
#include "part_list.h"

#include <algorithm>
#include <string>

#include "content_types.h"
#include "part_names.h"

namespace velmora::fuzz {
namespace {

constexpr std::string_view kMarker = "#part ";
const char* const kMainPart = "word/document.xml";

} // namespace

bool is_binary_package(std::string_view bytes) {
    return bytes.substr(0, 2) == "PK" || bytes.substr(0, 4) == "\xD0\xCF\x11\xE0";
}

std::string package_from_part_list(std::string_view text) {
    std::vector<testkit::ZipEntry> entries;
    std::string name = kMainPart;
    std::string data;
    bool first_line = true;
    const auto flush = [&] {
        // A list that opens with a marker has no main part of its own.
        if (!(entries.empty() && name == kMainPart && first_line)) {
            entries.push_back({name, data, false});
        }
    };
    std::size_t pos = 0;
    while (true) {
        const std::size_t newline = text.find('\n', pos);
        const std::string_view line =
            text.substr(pos, newline == std::string_view::npos ? newline : newline - pos);
        if (line.substr(0, kMarker.size()) == kMarker) {
            flush();
            name = std::string(line.substr(kMarker.size()));
            data.clear();
            first_line = true;
        } else {
            // Newlines go between lines, not after them, so the one just before a marker is not
            // part of the data: "a\nb\n#part x" stores "a\nb" for the first part.
            if (!first_line) {
                data += '\n';
            }
            data += line;
            first_line = false;
        }
        if (newline == std::string_view::npos) {
            break;
        }
        pos = newline + 1;
    }
    flush();
    const auto has = [&](const std::string& part) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const testkit::ZipEntry& e) { return e.name == part; });
    };
    // Checked only after the last flush, so a version given in the text wins, even a malformed
    // one.
    if (!has(opc::kContentTypesPart)) {
        entries.push_back({opc::kContentTypesPart, testkit::content_types_xml(kMainPart), false});
    }
    if (!has(opc::rels_of(""))) {
        entries.push_back({opc::rels_of(""), testkit::package_relationships_xml(kMainPart), false});
    }
    return testkit::raw_zip(entries);
}

std::string part_list_from_entries(const std::vector<testkit::ZipEntry>& entries) {
    std::string out;
    for (const testkit::ZipEntry& e : entries) {
        // The main part goes first wherever it stands among the entries, because text ahead of any
        // marker is read as the main part.
        if (e.name == kMainPart) {
            out = e.data + out;
        }
    }
    for (const testkit::ZipEntry& e : entries) {
        if (e.name != kMainPart) {
            out += "\n" + std::string(kMarker) + e.name + "\n" + e.data;
        }
    }
    return out;
}

docx::OpenResult open_input(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string packed;
    if (!is_binary_package(input)) {
        packed = package_from_part_list(input);
        // The view now points into packed, which is declared outside the branch so that it
        // outlives the open_docx call.
        input = packed;
    }
    docx::Limits limits;
    limits.max_part_size = 8u << 20;
    limits.max_total_size = 32u << 20;
    limits.max_xml_tree = 32u << 20;
    limits.max_table_positions = 1u << 20;
    return docx::open_docx(input, limits);
}

} // namespace velmora::fuzz
