// A PNG checked as a decoder reads it, without making its pixels: what libpng refuses, this
// refuses, at the cost of inflating the image data once.

#include "pictures.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

namespace velmora::xlsx {
namespace {

constexpr std::size_t kSignatureSize = 8;
// libpng's own limit on each side, whatever the memory.
constexpr quint32 kMaxSide = 1000000;

quint32 be32(const unsigned char* p) {
    return (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | quint32{p[3]};
}

// The rows of the image data, each one filter byte and `bytes` of pixels: one run for a plain
// image, one per non-empty pass for an interlaced one.
struct RowRun {
    quint64 rows = 0;
    quint64 bytes = 0;
};

struct Header {
    quint32 width = 0;
    quint32 height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    bool interlaced = false;

    int bits_per_pixel() const {
        const int channels = colour_type == 2 ? 3 : colour_type == 4 ? 2 : colour_type == 6 ? 4 : 1;
        return channels * bit_depth;
    }
    quint64 row_bytes(quint64 pixels) const {
        return (pixels * static_cast<quint64>(bits_per_pixel()) + 7) / 8;
    }
    std::vector<RowRun> row_runs() const {
        if (!interlaced) {
            return {RowRun{height, row_bytes(width)}};
        }
        // Adam7: each pass's first column and row, and its steps.
        static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        std::vector<RowRun> runs;
        for (const auto& p : kPass) {
            const quint64 w = width > static_cast<quint32>(p[0])
                                  ? (width - static_cast<quint32>(p[0]) + p[2] - 1) / p[2]
                                  : 0;
            const quint64 h = height > static_cast<quint32>(p[1])
                                  ? (height - static_cast<quint32>(p[1]) + p[3] - 1) / p[3]
                                  : 0;
            if (w > 0 && h > 0) {
                runs.push_back(RowRun{h, row_bytes(w)});
            }
        }
        return runs;
    }
};

bool read_header(const unsigned char* data, quint32 length, Header* h) {
    if (length != 13) {
        return false;
    }
    h->width = be32(data);
    h->height = be32(data + 4);
    h->bit_depth = data[8];
    h->colour_type = data[9];
    h->interlaced = data[12] == 1;
    if (h->width == 0 || h->height == 0 || h->width > kMaxSide || h->height > kMaxSide ||
        data[10] != 0 || data[11] != 0 || data[12] > 1) {
        return false;
    }
    const int d = h->bit_depth;
    switch (h->colour_type) {
    case 0:
        return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case 3:
        return d == 1 || d == 2 || d == 4 || d == 8;
    case 2:
    case 4:
    case 6:
        return d == 8 || d == 16;
    default:
        return false;
    }
}

// Inflates the image data as it comes and checks each row's filter byte; keeps nothing.
class ImageData {
public:
    explicit ImageData(const std::vector<RowRun>& runs)
        : runs_(runs) {
        for (const RowRun& r : runs_) {
            expected_ += r.rows * (r.bytes + 1);
        }
        ok_ = inflateInit(&stream_) == Z_OK;
    }
    ~ImageData() { inflateEnd(&stream_); }
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Feeds one IDAT chunk's data; false once the data is broken.
    bool feed(const unsigned char* data, quint32 length) {
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = length;
        while (ok_ && !complete() && !ended_ && stream_.avail_in > 0) {
            stream_.next_out = buffer_.data();
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                ok_ = false;
                break;
            }
            ended_ = status == Z_STREAM_END;
            ok_ = check_filters(buffer_.size() - stream_.avail_out);
        }
        return ok_;
    }
    // Every row there, as libpng wants; data past the last row is of no concern, as to libpng.
    bool complete() const { return produced_ >= expected_; }

private:
    bool check_filters(std::size_t n) {
        const quint64 start = produced_;
        produced_ += n;
        while (run_ < runs_.size() && next_filter_ < produced_) {
            if (buffer_[static_cast<std::size_t>(next_filter_ - start)] > 4) {
                return false; // no filter of that number
            }
            next_filter_ += runs_[run_].bytes + 1;
            if (++row_ == runs_[run_].rows) {
                row_ = 0;
                ++run_;
            }
        }
        return true;
    }

    const std::vector<RowRun>& runs_;
    quint64 expected_ = 0;
    quint64 produced_ = 0;
    quint64 next_filter_ = 0;
    std::size_t run_ = 0;
    quint64 row_ = 0;
    z_stream stream_{};
    std::array<unsigned char, 1 << 16> buffer_{};
    bool ok_ = false;
    bool ended_ = false;
};

// Image data up to this size, inflated and compressed, is inflated in one go into a buffer of
// its exact size, three times as fast as zlib a piece at a time; a larger picture's is streamed,
// so that checking it never holds its rows.
constexpr quint64 kWholeData = 8u << 20;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

enum class Verdict { Whole, Broken, Unsure };

// The common case: a zlib stream, checksum and all, of exactly the rows' bytes. Anything else
// (data past the last row, a checksum that is wrong after every row is there, a broken stream)
// is Unsure, and left to the streaming check, which stops reading where libpng stops.
Verdict data_at_once(const std::vector<RowRun>& runs, quint64 expected, const unsigned char* data,
                     std::size_t length) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(
        libdeflate_alloc_decompressor());
    if (!d) {
        throw std::bad_alloc();
    }
    const auto n = static_cast<std::size_t>(expected);
    const std::unique_ptr<unsigned char[]> rows(new unsigned char[n]);
    std::size_t made = 0;
    if (libdeflate_zlib_decompress(d.get(), data, length, rows.get(), n, &made) !=
            LIBDEFLATE_SUCCESS ||
        made != n) {
        return Verdict::Unsure;
    }
    std::size_t at = 0;
    for (const RowRun& r : runs) {
        for (quint64 row = 0; row < r.rows; ++row) {
            if (rows[at] > 4) {
                return Verdict::Broken; // no filter of that number
            }
            at += static_cast<std::size_t>(r.bytes + 1);
        }
    }
    return Verdict::Whole;
}

// Whether the first run of IDAT chunks, `pieces` of it, holds every row the header promises.
bool data_is_whole(const Header& header,
                   const std::vector<std::pair<const unsigned char*, quint32>>& pieces) {
    const std::vector<RowRun> runs = header.row_runs();
    quint64 expected = 0;
    for (const RowRun& r : runs) {
        expected += r.rows * (r.bytes + 1);
    }
    quint64 length = 0;
    for (const auto& piece : pieces) {
        length += piece.second;
    }
    if (expected <= kWholeData && length <= kWholeData) {
        std::vector<unsigned char> joined;
        const unsigned char* data = pieces.empty() ? nullptr : pieces.front().first;
        if (pieces.size() > 1) {
            joined.reserve(static_cast<std::size_t>(length));
            for (const auto& piece : pieces) {
                joined.insert(joined.end(), piece.first, piece.first + piece.second);
            }
            data = joined.data();
        }
        const Verdict verdict =
            data_at_once(runs, expected, data, static_cast<std::size_t>(length));
        if (verdict != Verdict::Unsure) {
            return verdict == Verdict::Whole;
        }
    }
    ImageData image(runs);
    for (const auto& piece : pieces) {
        if (!image.feed(piece.first, piece.second)) {
            return false;
        }
    }
    return image.complete();
}

} // namespace

bool png_is_whole(const QByteArray& bytes, QSize* size) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto total = static_cast<std::size_t>(bytes.size());
    if (total < kSignatureSize || std::memcmp(p, "\x89PNG\r\n\x1a\n", kSignatureSize) != 0) {
        return false;
    }
    Header header;
    bool have_header = false;
    std::vector<std::pair<const unsigned char*, quint32>> pieces; // the first run of IDATs
    bool palette = false;
    bool in_data = false;    // within the first run of IDAT chunks
    bool after_data = false; // past it: later IDATs are ignored, as libpng ignores them
    for (std::size_t at = kSignatureSize;;) {
        if (total - at < 12) {
            return false; // cut off before IEND
        }
        const quint32 length = be32(p + at);
        const unsigned char* type = p + at + 4;
        const unsigned char* data = p + at + 8;
        if (length > 0x7FFFFFFFu || total - at - 12 < length) {
            return false;
        }
        const bool critical = (type[0] & 0x20) == 0;
        const quint32 crc = libdeflate_crc32(0, type, length + 4);
        if (critical && crc != be32(data + length)) {
            return false; // libpng lets a bad checksum pass only on an ancillary chunk
        }
        at += 12 + length;
        const bool is_header = std::memcmp(type, "IHDR", 4) == 0;
        if (!have_header) {
            if (!is_header || !read_header(data, length, &header) ||
                static_cast<qint64>(header.width) * header.height * 4 > kMaxDecodedBytes) {
                return false;
            }
            have_header = true;
            continue;
        }
        const bool is_data = std::memcmp(type, "IDAT", 4) == 0;
        if (in_data && !is_data) {
            if (!data_is_whole(header, pieces)) {
                return false; // not enough image data, or broken
            }
            in_data = false;
            after_data = true;
        }
        if (is_header) {
            return false;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (header.colour_type == 3 && (length == 0 || length > 768 || length % 3 != 0)) {
                return false;
            }
            palette = palette || !after_data;
        } else if (is_data) {
            if (!after_data) {
                in_data = true;
                if (header.colour_type == 3 && !palette) {
                    return false;
                }
                pieces.emplace_back(data, length);
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (!after_data) {
                return false; // no image data
            }
            *size = QSize(static_cast<int>(header.width), static_cast<int>(header.height));
            return true;
        } else if (critical) {
            return false; // a critical chunk libpng does not know
        }
    }
}

} // namespace velmora::xlsx
