// Reads just enough of a compound file to name its kind: the directory entries are found where
// they must lie (128-byte aligned, a stream's name, length and type), and the Word stream's
// first bytes say whether the document is encrypted. No allocation, no trust in any offset.

#include "compound_file.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "docx_reader.h"

namespace velmora::docx {
namespace {

constexpr unsigned char kMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kEntrySize = 128;

std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t u32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(u16(b, at)) |
           (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

std::string utf16_name(const char* ascii) {
    std::string out;
    for (const char* c = ascii; *c; ++c) {
        out += *c;
        out += '\0';
    }
    out += std::string(2, '\0');
    return out;
}

// Offset of the directory entry of the stream called `name`, or npos.
std::size_t find_stream(std::string_view bytes, const char* name) {
    const std::string needle = utf16_name(name);
    std::size_t pos = 0;
    while ((pos = bytes.find(needle, pos)) != std::string_view::npos) {
        if (pos % kEntrySize == 0 && pos >= 512 && pos + kEntrySize <= bytes.size() &&
            u16(bytes, pos + 0x40) == needle.size() && bytes[pos + 0x42] == 2) {
            return pos;
        }
        ++pos;
    }
    return std::string_view::npos;
}

// The Word stream begins with the file information block, whose flags say whether the
// document is encrypted. Only a stream in the regular sectors can be located without the
// allocation table, and the Word stream always is one (it is never under 4 KiB).
bool word_stream_encrypted(std::string_view bytes, std::size_t entry) {
    const unsigned shift = u16(bytes, 0x1E);
    if (shift < 7 || shift > 16) {
        return false;
    }
    const std::uint64_t sector_size = 1ull << shift;
    const std::uint64_t start =
        (static_cast<std::uint64_t>(u32(bytes, entry + 0x74)) + 1) * sector_size;
    if (start + 0x0C > bytes.size()) {
        return false;
    }
    const auto at = static_cast<std::size_t>(start);
    return u16(bytes, at) == 0xA5EC && (u16(bytes, at + 0x0A) & 0x0100) != 0;
}

} // namespace

bool starts_as_compound_file(std::string_view first_bytes) {
    static_assert(sizeof kMagic == kCompoundSignatureSize);
    return first_bytes.size() >= sizeof kMagic &&
           std::memcmp(first_bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool starts_as_package(std::string_view first_bytes) {
    // A zip starts with its first entry's local header, or, when it has no entry, with its end
    // record; a split archive's marker stands before the first header.
    const std::string_view zip = first_bytes.substr(0, 4);
    return starts_as_compound_file(first_bytes) || zip == std::string_view("PK\x03\x04", 4) ||
           zip == std::string_view("PK\x05\x06", 4) || zip == std::string_view("PK\x07\x08", 4);
}

CompoundKind inspect_compound(std::string_view bytes) {
    if (bytes.size() < 512 || !starts_as_compound_file(bytes)) {
        return CompoundKind::NotCompound;
    }
    if (find_stream(bytes, "EncryptionInfo") != std::string_view::npos ||
        find_stream(bytes, "EncryptedPackage") != std::string_view::npos) {
        return CompoundKind::EncryptedPackage;
    }
    const std::size_t word = find_stream(bytes, "WordDocument");
    if (word != std::string_view::npos) {
        return word_stream_encrypted(bytes, word) ? CompoundKind::WordBinaryLocked
                                                  : CompoundKind::WordBinary;
    }
    return CompoundKind::Other;
}

} // namespace velmora::docx
