// Hostile packages end in an error text or in a sane document, never in a crash or a hang.
// What each costs in time and memory is measured by bench/bench_hostile.

#include <functional>
#include <map>

#include "docx_test_util.h"
#include "hostile_packages.h"

using namespace velmora::docx;
using namespace velmora::docx::test;

namespace {

bool mentions(const std::string& text, const std::string& word) {
    return text.find(word) != std::string::npos;
}

// Every table position points at a cell and every relationship at a part or at none.
void expect_consistent(const Document& d) {
    for (const Table& t : d.tables) {
        for (const auto& row : t.rows) {
            for (const std::uint32_t id : row) {
                ASSERT_LT(id, t.cells.size());
            }
        }
    }
    for (const Relationship& rel : d.relationships) {
        ASSERT_GE(rel.part, -1);
        ASSERT_LT(rel.part, static_cast<int>(d.parts.size()));
    }
    for (const Part& p : d.parts) {
        EXPECT_FALSE(mentions(p.name, "..")) << p.name;
        EXPECT_NE(p.name.front(), '/') << p.name;
    }
}

const Part* part_of(const Document& d, const std::string& id) {
    const Relationship* rel = d.relationship(id);
    return rel ? d.target_part(*rel) : nullptr;
}

using Check = std::function<void(const OpenResult&)>;

void refused_for_size(const OpenResult& r) {
    ASSERT_FALSE(r);
    EXPECT_TRUE(mentions(r.error, "MiB")) << r.error;
    EXPECT_EQ(r.status, OpenStatus::TooLarge);
}

void refused_as_too_complex(const OpenResult& r) {
    ASSERT_FALSE(r);
    EXPECT_TRUE(mentions(r.error, "过于复杂")) << r.error;
    EXPECT_EQ(r.status, OpenStatus::TooComplex);
}

// A single paragraph whose text is at most `max_size` code units.
Check one_paragraph(std::size_t max_size) {
    return [max_size](const OpenResult& r) {
        ASSERT_TRUE(r) << r.error;
        ASSERT_EQ(r.document->paragraphs.size(), 1u);
        EXPECT_LE(r.document->paragraphs[0].text.size(), max_size);
    };
}

const std::map<std::string, Check>& checks() {
    static const std::map<std::string, Check> kChecks = {
        {"zip_bomb", refused_for_size},
        {"zip_bomb_lying", refused_for_size},
        {"billion_laughs", one_paragraph(100)},
        {"deep_wrappers",
         [](const OpenResult& r) {
             ASSERT_TRUE(r) << r.error;
             // Wrappers nested beyond any real document are passed over, not followed.
             EXPECT_EQ(paragraph_texts(*r.document), std::vector<std::string>{""});
         }},
        {"deep_namespaces", one_paragraph(0)},
        {"deep_drawings",
         [](const OpenResult& r) {
             ASSERT_TRUE(r) << r.error;
             ASSERT_EQ(r.document->tables.size(), 1u);
             const std::vector<std::string>& drawings = r.document->tables[0].cells.at(0).drawings;
             ASSERT_EQ(drawings.size(), 100000u);
             EXPECT_EQ(drawings.front(), "rId1") << "the blip belongs to every drawing around it";
             EXPECT_EQ(drawings.back(), "rId1");
         }},
        {"huge_paragraph",
         [](const OpenResult& r) {
             ASSERT_TRUE(r) << r.error;
             ASSERT_EQ(r.document->paragraphs.size(), 1u);
             EXPECT_EQ(r.document->paragraphs[0].text.size(), (50u * 1024 * 1024 / 30) * 30);
         }},
        {"many_relationships",
         [](const OpenResult& r) {
             ASSERT_TRUE(r) << r.error;
             EXPECT_EQ(r.document->relationships.size(), 100000u);
             ASSERT_EQ(r.document->parts.size(), 30000u);
             const Part* p = part_of(*r.document, "rId99990");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->data(), "PNGrId99990");
             EXPECT_EQ(p->content_type, "image/png");
             EXPECT_EQ(part_of(*r.document, "rId99994"), nullptr) << "a missing part";
         }},
        {"outside_targets",
         [](const OpenResult& r) {
             ASSERT_TRUE(r) << r.error;
             ASSERT_NE(part_of(*r.document, "rIdGood"), nullptr);
             for (int i : {0, 1, 2, 3, 4, 11, 14}) {
                 SCOPED_TRACE(i);
                 EXPECT_EQ(part_of(*r.document, "rIdOut" + std::to_string(i)), nullptr);
             }
             const Part* self = part_of(*r.document, "rIdOut5");
             ASSERT_NE(self, nullptr);
             EXPECT_EQ(self->name, "word/document.xml");
         }},
        {"dotdot_names",
         [](const OpenResult& r) {
             ASSERT_TRUE(r) << r.error;
             const Part* p = part_of(*r.document, "rId1");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->data(), "PNG1");
         }},
        {"duplicate_entries",
         [](const OpenResult& r) {
             if (!r) {
                 EXPECT_FALSE(r.error.empty());
                 return;
             }
             const std::vector<std::string> texts = paragraph_texts(*r.document);
             EXPECT_TRUE(texts == std::vector<std::string>{"one"} ||
                         texts == std::vector<std::string>{"two"});
         }},
        {"html_image",
         [](const OpenResult& r) {
             ASSERT_TRUE(r) << r.error;
             const Part* p = part_of(*r.document, "rId1");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->data().rfind("<!DOCTYPE html>", 0), 0u) << "bytes are kept as they are";
         }},
        {"dense_elements", refused_as_too_complex},
        {"wide_table", refused_as_too_complex},
        {"merged_bomb",
         [](const OpenResult& r) {
             ASSERT_TRUE(r) << r.error;
             ASSERT_EQ(r.document->tables.size(), 1u);
             const Table& t = r.document->tables[0];
             ASSERT_EQ(t.rows.size(), 5000u);
             std::uint64_t listed = 0;
             for (std::size_t row = 0; row < t.rows.size(); ++row) {
                 listed += t.cell(row, 0).text.size();
             }
             EXPECT_LE(listed, Limits{}.max_repeated_text + 200000) << "repeats stop at the budget";
             EXPECT_EQ(t.cell(4999, 0).text, std::u16string(kRepeatCutMarker));
         }},
    };
    return kChecks;
}

class HostilePackage : public testing::TestWithParam<std::string> {};

TEST_P(HostilePackage, EndsInAnErrorTextOrASaneDocument) {
    const auto check = checks().find(GetParam());
    ASSERT_NE(check, checks().end()) << "every case has its expectation";
    const OpenResult r = open_docx(velmora::testkit::hostile_package(GetParam()).bytes);
    if (r) {
        expect_consistent(*r.document);
    }
    check->second(r);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostilePackage,
                         testing::ValuesIn(velmora::testkit::hostile_package_names()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

} // namespace
