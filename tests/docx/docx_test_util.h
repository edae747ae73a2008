#pragma once

#include <string>

#include <gtest/gtest.h>

#include "docx_builder.h"
#include "docx_reader.h"

namespace velmora::docx::test {

inline std::shared_ptr<const Document> open_ok(const testkit::DocxBuilder& b) {
    const OpenResult r = open_docx(b.build());
    EXPECT_TRUE(r) << r.error;
    return r.document;
}

inline std::string utf8(const std::u16string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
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

inline std::vector<std::string> paragraph_texts(const Document& d) {
    std::vector<std::string> out;
    for (const Paragraph& p : d.paragraphs) {
        out.push_back(utf8(p.text));
    }
    return out;
}

// A table's rows as the texts of the cells each row lists.
inline std::vector<std::vector<std::string>> listed_texts(const Table& t) {
    std::vector<std::vector<std::string>> out;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        std::vector<std::string> row;
        for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
            row.push_back(utf8(t.cell(r, c).text));
        }
        out.push_back(row);
    }
    return out;
}

} // namespace velmora::docx::test
