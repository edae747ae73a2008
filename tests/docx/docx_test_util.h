#pragma once

#include <string>

#include <gtest/gtest.h>

#include <QString>

#include "docx_builder.h"
#include "docx_reader.h"

namespace velmora::docx::test {

inline std::shared_ptr<const Document> open_ok(const testkit::DocxBuilder& b) {
    const OpenResult r = open_docx(b.build());
    EXPECT_TRUE(r) << r.error;
    return r.document;
}

// The reader's UTF-16 text as UTF-8, to compare with the literals of a test.
inline std::string utf8(const std::u16string& s) {
    return QString::fromStdU16String(s).toStdString();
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
