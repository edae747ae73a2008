// Whether a JPEG's verdict can be had from its headers alone. The decoder takes whatever its
// image data holds with warnings only (a bad code, data cut short: the rest is grey), so a
// baseline or extended JPEG of a single scan decodes whole exactly when its headers do, unless
// a marker after that scan stops it: a second scan, a table, a frame or an unknown marker. When
// nothing but restart markers lies between the scan's header and the end of the image (or of
// the bytes, where the decoder supplies the end), only the headers remain to be read.

#include "pictures.h"

#include <cstring>

namespace velmora::xlsx {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kFirstRestart = 0xD0;
constexpr unsigned char kLastRestart = 0xD7;
constexpr unsigned char kBaseline = 0xC0;
constexpr unsigned char kExtended = 0xC1;
constexpr unsigned char kHuffmanTables = 0xC4;
constexpr unsigned char kArithmeticTables = 0xCC;
constexpr unsigned char kReserved = 0xC8;

bool is_frame(unsigned char m) {
    return m >= 0xC0 && m <= 0xCF && m != kHuffmanTables && m != kArithmeticTables &&
           m != kReserved;
}

} // namespace

bool jpeg_scan_runs_to_end(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto n = static_cast<std::size_t>(bytes.size());
    if (n < 4 || p[0] != kMarker || p[1] != kStartOfImage) {
        return false;
    }
    // The headers, segment after segment as the decoder reads them; anything less tidy (bytes
    // between segments, markers without a length) is left to the decoder.
    std::size_t at = 2;
    bool sequential_frame = false;
    while (true) {
        if (at >= n || p[at] != kMarker) {
            return false;
        }
        while (at < n && p[at] == kMarker) {
            ++at; // fill bytes before the marker's code
        }
        if (n - at < 3) {
            return false;
        }
        const unsigned char m = p[at];
        const std::size_t length = static_cast<std::size_t>(p[at + 1]) << 8 | p[at + 2];
        if (m == 0 || m == kEndOfImage || (m >= kFirstRestart && m <= kLastRestart) || m == 0x01 ||
            length < 2 || length > n - at - 1) {
            return false;
        }
        if (is_frame(m)) {
            if (sequential_frame || (m != kBaseline && m != kExtended)) {
                return false; // progressive, lossless or arithmetic coded, or a second frame
            }
            sequential_frame = true;
        }
        at += 1 + length;
        if (m == kStartOfScan) {
            break;
        }
    }
    if (!sequential_frame) {
        return false;
    }
    // The image data up to the first marker that is neither a stuffed byte nor a restart.
    while (at < n) {
        const void* found = std::memchr(p + at, kMarker, n - at);
        if (!found) {
            return true;
        }
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - p);
        while (at < n && p[at] == kMarker) {
            ++at;
        }
        if (at == n) {
            return true;
        }
        const unsigned char m = p[at++];
        if (m == kEndOfImage) {
            return true;
        }
        if (m != 0 && (m < kFirstRestart || m > kLastRestart)) {
            return false;
        }
    }
    return true;
}

} // namespace velmora::xlsx
