/*
 * Finds a picture's pixel size and resolution by reading its header bytes, without decoding the
 * image. The signature selects the reader: PNG chunks and JPEG segments are walked with the
 * big-endian helpers, while BMP and GIF sizes sit at fixed little-endian offsets. The helpers
 * check no bounds, so callers compare offsets with the byte count first. The resulting size and
 * resolution are what scale_for expects.
 */
#include "image_geometry.h"

#include <cstdint>
#include <cstring>

namespace velmora::xlsx {
namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
std::uint16_t be16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// Chunks start after the 8-byte signature, each with a 4-byte length, a 4-byte type, its data and
// a CRC. IHDR with 13 bytes at offset 8 has its data at 16, so the next chunk is at 16 + 13 + 4 =
// 33.
std::optional<ImageGeometry> png_geometry(const unsigned char* p, std::size_t n) {
    ImageGeometry g;
    std::size_t at = 8;
    while (at + 8 <= n) {
        const std::uint32_t length = be32(p + at);
        const unsigned char* type = p + at + 4;
        const std::size_t data = at + 8;
        // Since data is at most n here, the subtraction cannot wrap, whereas data + length might.
        if (length > n - data) {
            break;
        }
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 8) {
            g.width = be32(p + data);
            g.height = be32(p + data + 4);
        } else if (std::memcmp(type, "pHYs", 4) == 0 && length >= 9) {
            if (p[data + 8] == 1) { // pixels per metre
                // A metre holds 1 / 0.0254 inches: 3780 pixels per metre give about 96 DPI.
                g.x_dpi = be32(p + data) * 0.0254;
                g.y_dpi = be32(p + data + 4) * 0.0254;
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at = data + length + 4; // and the CRC
    }
    if (g.width == 0) {
        return std::nullopt;
    }
    return g;
}

std::optional<ImageGeometry> jpeg_geometry(const unsigned char* p, std::size_t n) {
    ImageGeometry g;
    std::size_t at = 2;
    while (at + 4 <= n) {
        const std::uint16_t marker = be16(p + at);
        const std::uint16_t length = be16(p + at + 2);
        const std::size_t data = at + 4;
        // C4, C8 and CC lie in the same marker range but do not start a frame, so they carry no
        // size.
        const bool sof =
            (marker & 0xFFF0) == 0xFFC0 && marker != 0xFFC4 && marker != 0xFFC8 && marker != 0xFFCC;
        if (sof && data + 5 <= n && g.width == 0) {
            g.height = be16(p + data + 1);
            g.width = be16(p + data + 3);
        }
        if (marker == 0xFFE0 && data + 12 <= n) {
            const unsigned char units = p[data + 7];
            const double x = be16(p + data + 8);
            const double y = be16(p + data + 10);
            if (units == 1) {
                g.x_dpi = x;
                g.y_dpi = y;
            } else if (units == 2) {
                // Units of 2 mean dots per centimetre: 118 become 299.72 DPI.
                g.x_dpi = x * 2.54;
                g.y_dpi = y * 2.54;
            }
        }
        // Compressed data follows a start of scan, and a length counts its own two bytes, so less
        // than 2 cannot be stepped over.
        if (marker == 0xFFDA || length < 2) {
            break;
        }
        at += 2 + length;
    }
    if (g.width == 0) {
        return std::nullopt;
    }
    return g;
}

} // namespace

std::optional<ImageGeometry> writer_geometry(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto n = static_cast<std::size_t>(bytes.size());
    std::optional<ImageGeometry> g;
    if (n >= 4 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') {
        g = png_geometry(p, n);
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xD8) {
        g = jpeg_geometry(p, n);
    } else if (n >= 26 && p[0] == 'B' && p[1] == 'M') {
        ImageGeometry b;
        b.width = le32(p + 18);
        b.height = le32(p + 22);
        // A top-down bitmap stores a negative height, which libxlsxwriter would read as a
        // huge one: such a picture goes in converted.
        if (b.width != 0 && b.height <= 0x7FFFFFFF) {
            g = b;
        }
    } else if (n >= 10 && std::memcmp(p, "GIF8", 4) == 0) {
        ImageGeometry b;
        b.width = le16(p + 6);
        b.height = le16(p + 8);
        if (b.width != 0) {
            g = b;
        }
    }
    if (g) {
        // libxlsxwriter takes a resolution of 0 as 96.
        g->x_dpi = g->x_dpi > 0 ? g->x_dpi : 96;
        g->y_dpi = g->y_dpi > 0 ? g->y_dpi : 96;
    }
    return g;
}

// The 96 / DPI factor is cancelled in advance: 600 pixels at 192 DPI shown as 120 need 120 * 192 /
// (96 * 600) = 0.4. The pixel count must not be zero.
double scale_for(double display_pixels, double pixels, double dpi) {
    return display_pixels * dpi / (96.0 * pixels);
}

} // namespace velmora::xlsx
