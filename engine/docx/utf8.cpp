#include <algorithm>

#include "detail.h"

namespace velmora::docx::detail {

void append_utf8(std::u16string& out, std::string_view s) {
    if (s.size() > 4096) {
        // A long text gets its room at once: a 50 MB paragraph is then neither copied at
        // every doubling nor left with room for three times its Chinese characters.
        std::size_t units = 0;
        for (const char c : s) {
            const auto b = static_cast<unsigned char>(c);
            units += (b & 0xC0) != 0x80 ? (b >= 0xF0 ? 2 : 1) : 0;
        }
        if (out.size() + units > out.capacity()) {
            out.reserve(std::max(out.size() + units, out.capacity() + out.capacity() / 2));
        }
    }
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            const auto* ascii_end = p + 1;
            while (ascii_end < end && *ascii_end < 0x80) {
                ++ascii_end;
            }
            // Widened in place: append() from a byte range would build a temporary copy.
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(ascii_end - p));
            std::copy(p, ascii_end, out.begin() + static_cast<std::ptrdiff_t>(at));
            p = ascii_end;
            continue;
        }
        int extra;
        char32_t cp;
        char32_t min;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            out += u'\uFFFD';
            ++p;
            continue;
        }
        if (end - p <= extra) {
            out += u'\uFFFD';
            ++p;
            continue;
        }
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += u'\uFFFD';
            ++p;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        p += extra + 1;
    }
}

std::string clean_text(std::string_view s) {
    std::u16string wide;
    append_utf8(wide, s);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        }
        if (c < 0x20 || c == 0x7F) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace velmora::docx::detail
