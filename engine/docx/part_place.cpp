// Picture parts read again from their package file at the place the central directory gives,
// which costs one open and two reads of the file instead of libzip's reading of the whole
// directory (and of the last 64 KiB of the file to find it) for each picture.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include "detail.h"
#include "part_names.h"

namespace velmora::docx {
namespace {

constexpr std::size_t kLocalHeader = 30;
constexpr std::size_t kDirectoryHeader = 46;
constexpr std::size_t kEndRecord = 22;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Deflated data up to this size is read in one piece, with its local header, and inflated at
// once where it lies; a larger part (a phone's photograph) is inflated a piece at a time, so that
// reading it needs no second copy of its size.
constexpr std::uint64_t kWholeInflate = 4u << 20;

std::uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(le16(b, at)) | static_cast<std::uint32_t>(le16(b, at + 2))
                                                         << 16;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           opc::ascii_lower(std::string(a)) == opc::ascii_lower(std::string(b));
}

} // namespace

namespace detail {

std::vector<DirectoryEntry> read_central_directory(std::string_view zip) {
    if (zip.size() < kEndRecord) {
        return {};
    }
    // The end record whose comment reaches the end of the file, searched from the end.
    std::size_t end = zip.size() - kEndRecord;
    const std::size_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
    while (true) {
        if (zip.compare(end, 4, "PK\x05\x06") == 0 &&
            end + kEndRecord + le16(zip, end + 20) == zip.size()) {
            break;
        }
        if (end == lowest) {
            return {};
        }
        --end;
    }
    const std::uint16_t count = le16(zip, end + 10);
    const std::uint32_t size = le32(zip, end + 12);
    const std::uint32_t offset = le32(zip, end + 16);
    // ZIP64 keeps its counts and offsets elsewhere: such a package is read by name.
    if (count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF ||
        static_cast<std::uint64_t>(offset) + size > end) {
        return {};
    }
    std::vector<DirectoryEntry> entries;
    entries.reserve(count);
    std::size_t at = offset;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (at + kDirectoryHeader > end || zip.compare(at, 4, "PK\x01\x02") != 0) {
            return {};
        }
        const std::size_t name_size = le16(zip, at + 28);
        const std::size_t next =
            at + kDirectoryHeader + name_size + le16(zip, at + 30) + le16(zip, at + 32);
        if (next > end) {
            return {};
        }
        DirectoryEntry e;
        e.flags = le16(zip, at + 8);
        e.method = le16(zip, at + 10);
        e.crc = le32(zip, at + 16);
        e.compressed_size = le32(zip, at + 20);
        e.size = le32(zip, at + 24);
        e.header = le32(zip, at + 42);
        e.name = zip.substr(at + kDirectoryHeader, name_size);
        entries.push_back(e);
        at = next;
    }
    return entries;
}

std::optional<PartPlace> place_in(std::string_view zip, const DirectoryEntry& e) {
    const bool zip64 =
        e.compressed_size == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.header == 0xFFFFFFFF;
    const bool encrypted = (e.flags & 1) != 0;
    if (zip64 || encrypted || (e.method != kStored && e.method != kDeflated) ||
        e.header + kLocalHeader > zip.size() || zip.compare(e.header, 4, "PK\x03\x04") != 0) {
        return std::nullopt;
    }
    const std::size_t name_size = le16(zip, e.header + 26);
    const std::uint64_t data = e.header + kLocalHeader + name_size + le16(zip, e.header + 28);
    if (data + e.compressed_size > zip.size() ||
        !same_name(zip.substr(e.header + kLocalHeader, name_size), e.name)) {
        return std::nullopt;
    }
    return PartPlace{true, e.header, e.compressed_size, e.method};
}

} // namespace detail

namespace {

// Where the part's data starts: after its local header, when that is still the part's.
std::optional<std::uint64_t> data_at(const Part& part, const ReadAt& read) {
    const PartPlace& place = part.place;
    if (!place.known) {
        return std::nullopt;
    }
    const std::string header = read(place.header, kLocalHeader + part.name.size());
    if (header.size() != kLocalHeader + part.name.size() ||
        header.compare(0, 4, "PK\x03\x04") != 0 || le16(header, 8) != place.method ||
        !same_name(std::string_view(header).substr(kLocalHeader), part.name)) {
        return std::nullopt;
    }
    return place.header + kLocalHeader + part.name.size() + le16(header, 28);
}

// A part's local header and its data taken in one read of the file rather than two, where the
// header's extra field is no longer than kExtraRoom: a range within what was read is served
// from it, any other read from the file.
class ReadAhead {
public:
    static constexpr std::size_t kExtraRoom = 64;

    ReadAhead(const Part& part, const ReadAt& read)
        : read_(read)
        , start_(part.place.header)
        , block_(read(start_, kLocalHeader + part.name.size() + kExtraRoom +
                                  static_cast<std::size_t>(part.place.compressed_size))) {}
    std::string operator()(std::uint64_t offset, std::size_t n) const {
        if (const std::optional<std::string_view> within = view(offset, n)) {
            return std::string(*within);
        }
        return read_(offset, n);
    }
    // The range where it lies within what was read, without a copy.
    std::optional<std::string_view> view(std::uint64_t offset, std::size_t n) const {
        if (offset >= start_ && offset - start_ <= block_.size() &&
            n <= block_.size() - (offset - start_)) {
            return std::string_view(block_).substr(static_cast<std::size_t>(offset - start_), n);
        }
        return std::nullopt;
    }

private:
    const ReadAt& read_;
    std::uint64_t start_;
    std::string block_;
};

std::uint32_t crc_of(std::string_view bytes, std::uint32_t crc = 0) {
    return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

// The whole deflated data of a part at `at`, taken from what was read ahead, inflated at once into
// `out`, of the part's size: false unless it is exactly one deflate stream of exactly that many
// bytes. Sets *all_read when every byte of the data was read and belongs to the stream, and
// *read_crc to the data's CRC-32. zlib inflates it, not libdeflate: the data is copied into the
// workbook as it is, so it must be a stream that the spreadsheet programs' zlib takes, and
// libdeflate takes a few that zlib refuses (more length or distance codes than deflate has).
bool inflate_whole(const Part& part, const ReadAhead& ahead, std::uint64_t at, std::string* out,
                   bool* all_read, std::uint32_t* read_crc) {
    const auto size = static_cast<std::size_t>(part.place.compressed_size);
    std::string copy; // where the data is not within what was read ahead
    std::string_view data;
    if (const std::optional<std::string_view> within = ahead.view(at, size)) {
        data = *within;
    } else {
        copy = ahead(at, size);
        data = copy;
    }
    *read_crc = crc_of(data);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        throw std::bad_alloc();
    }
    // A byte of room beyond the part's size, where more bytes would show.
    out->resize(static_cast<std::size_t>(part.size) + 1);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = static_cast<uInt>(out->size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = status == Z_STREAM_END && z.total_out == part.size;
    *all_read = data.size() == part.place.compressed_size && z.avail_in == 0;
    inflateEnd(&z);
    out->resize(static_cast<std::size_t>(part.size));
    return whole;
}

} // namespace

bool read_deflated_at(const Part& part, const ReadAt& file, std::uint32_t deflated_crc,
                      std::string* out) {
    out->clear();
    if (!part.place.known || part.place.method != kDeflated) {
        return false;
    }
    const ReadAhead ahead(part, file);
    const ReadAt read = [&ahead](std::uint64_t offset, std::size_t n) { return ahead(offset, n); };
    const std::optional<std::uint64_t> at = data_at(part, read);
    if (!at) {
        return false;
    }
    *out = read(*at, static_cast<std::size_t>(part.place.compressed_size));
    if (out->size() != part.place.compressed_size || crc_of(*out) != deflated_crc) {
        out->clear();
        return false;
    }
    return true;
}

bool read_part_at(const Part& part, const ReadAt& file, std::string* out, std::uint64_t limit,
                  std::uint32_t* deflated_crc) {
    out->clear();
    const PartPlace& place = part.place;
    const std::uint64_t wanted = std::min(part.size, limit);
    std::optional<ReadAhead> ahead;
    if (place.known && place.method == kDeflated && wanted == part.size &&
        place.compressed_size <= kWholeInflate) {
        ahead.emplace(part, file);
    }
    const ReadAt read = [&](std::uint64_t offset, std::size_t n) {
        return ahead ? (*ahead)(offset, n) : file(offset, n);
    };
    const std::optional<std::uint64_t> data = data_at(part, read);
    if (!data) {
        return false;
    }
    std::uint64_t at = *data;
    std::uint32_t read_crc = 0;
    bool all_read = true; // every byte of the deflated data went through read_crc
    out->reserve(static_cast<std::size_t>(wanted));
    if (ahead) {
        if (!inflate_whole(part, *ahead, at, out, &all_read, &read_crc)) {
            out->clear();
            return false;
        }
    } else if (place.method == kStored) {
        *out = read(at, static_cast<std::size_t>(wanted));
        if (out->size() != wanted || place.compressed_size != part.size) {
            out->clear();
            return false;
        }
    } else {
        // Inflated a piece at a time: the first bytes of a photograph need only its first piece,
        // about as large as they are (pictures hardly deflate). A whole part gets a byte of room
        // beyond its size, where more bytes would show.
        const bool whole_part = wanted == part.size;
        const std::size_t piece_size =
            whole_part ? std::size_t{1} << 18
                       : static_cast<std::size_t>(std::min<std::uint64_t>(wanted, 1u << 18)) + 1024;
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            return false;
        }
        out->resize(static_cast<std::size_t>(wanted + (whole_part ? 1 : 0)));
        z.next_out = reinterpret_cast<Bytef*>(out->data());
        std::uint64_t left = place.compressed_size;
        int status = Z_OK;
        std::string piece;
        while (status == Z_OK && (whole_part || z.total_out < wanted)) {
            if (z.avail_in == 0) {
                if (left == 0) {
                    break;
                }
                piece =
                    read(at, static_cast<std::size_t>(std::min<std::uint64_t>(left, piece_size)));
                if (piece.empty()) {
                    break;
                }
                at += piece.size();
                left -= std::min<std::uint64_t>(left, piece.size());
                read_crc = crc_of(piece, read_crc);
                z.next_in = reinterpret_cast<Bytef*>(piece.data());
                z.avail_in = static_cast<uInt>(piece.size());
            }
            z.avail_out = static_cast<uInt>(
                std::min<std::uint64_t>(out->size() - z.total_out, std::uint64_t{1} << 30));
            status = inflate(&z, Z_NO_FLUSH);
        }
        const bool inflated =
            z.total_out == wanted &&
            (whole_part ? status == Z_STREAM_END : status == Z_OK || status == Z_STREAM_END);
        all_read = left == 0 && z.avail_in == 0;
        inflateEnd(&z);
        out->resize(static_cast<std::size_t>(wanted));
        if (!inflated) {
            out->clear();
            return false;
        }
    }
    if (wanted == part.size && crc_of(*out) != part.crc) {
        out->clear();
        return false;
    }
    if (deflated_crc && wanted == part.size && all_read) {
        *deflated_crc = place.method == kDeflated ? read_crc : part.crc;
    }
    return true;
}

} // namespace velmora::docx
