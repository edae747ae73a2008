// Image extraction: the cell form with its bounds and its walk over drawings, the ordinal form
// over the main part's picture relationships, and the choice between them.

#include "engine_test_util.h"
#include "fixture_documents.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;
using testkit::picture_run;

namespace {

// Table, row and column count from 1, image_index from 0. Table and row are plain integers, so 0
// is how a case leaves them unset; column and image_index use nullopt for that.
ExtractRule image_rule(int table, int row, std::optional<int> column,
                       std::optional<int> image_index) {
    ExtractRule r;
    r.type = RuleType::IMAGE;
    r.table_index = table;
    r.row = row;
    r.column = column;
    r.image_index = image_index;
    return r;
}

// The expected pointer refers into a Pictures object owned by the test, which must outlive the
// table of cases.
struct ImageCase {
    const char* name;
    ExtractRule rule;
    const ImageRecord* expected; // nullptr: nothing
};

// The cell form applies when table and row are not 0 and a column is set, even to 0. Its answer is
// then final: rule (1, 2, 4, 0) finds no picture in the cell and gives nothing, although ordinal 0
// alone would give p.b. With table or row 0 the ordinal decides, so (0, 1, 1, 1) gives p.a.
TEST(ExtractImage, Cases) {
    const Pictures p;
    const WordDocument doc = pictures_document();
    const std::nullopt_t none = std::nullopt;
    // Ordinals run in relationship order: 0 is p.b, 1 is p.a, 2 is p.c and 3 is p.d, which makes 4
    // the first one out of range.
    const ImageCase cases[] = {
        {"cell_one_picture", image_rule(1, 1, 1, none), &p.a},
        {"cell_two_pictures_gives_first", image_rule(1, 1, 2, none), &p.b},
        {"cell_drawing_without_blip", image_rule(1, 1, 3, none), nullptr},
        {"cell_vml_only_not_found", image_rule(1, 1, 4, none), nullptr},
        {"cell_drawing_group", image_rule(1, 2, 1, none), &p.b},
        {"cell_blip_naming_non_picture_skipped", image_rule(1, 2, 2, none), &p.b},
        {"cell_unreadable_picture_ends_lookup", image_rule(1, 2, 3, none), nullptr},
        {"cell_form_final_despite_image_index", image_rule(1, 2, 4, 0), nullptr},
        {"column_beyond_grid", image_rule(1, 1, 5, none), nullptr},
        {"column_in_grid_beyond_listed_cells", image_rule(1, 3, 3, none), nullptr},
        {"column_zero_is_cell_form", image_rule(1, 1, 0, 0), nullptr},
        {"row_beyond_table", image_rule(1, 4, 1, none), nullptr},
        {"table_beyond_count", image_rule(2, 1, 1, none), nullptr},
        {"negative_table", image_rule(-1, 1, 1, none), nullptr},
        {"ordinal_follows_relationships", image_rule(1, 1, none, 0), &p.b},
        {"ordinal_skips_external_and_missing", image_rule(1, 1, none, 2), &p.c},
        {"ordinal_unused_relationship_counts", image_rule(1, 1, none, 3), &p.d},
        {"ordinal_equal_to_count", image_rule(1, 1, none, 4), nullptr},
        {"ordinal_negative", image_rule(1, 1, none, -1), nullptr},
        {"table_zero_takes_ordinal", image_rule(0, 1, 1, 1), &p.a},
        {"row_zero_takes_ordinal", image_rule(1, 0, 1, 1), &p.a},
        {"table_zero_without_ordinal", image_rule(0, 1, 1, none), nullptr},
        {"neither_form", image_rule(1, 1, none, none), nullptr},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ImageRecord> got = extraction::_extract_image(doc, c.rule);
        // Must be an ASSERT: if a picture came back where none is expected, the lines below would
        // dereference a null expected pointer.
        ASSERT_EQ(got.has_value(), c.expected != nullptr);
        if (got) {
            EXPECT_EQ(got->id, c.expected->id);
            EXPECT_EQ(got->data, c.expected->data);
            EXPECT_EQ(got->content_type, c.expected->content_type);
        }
    }
}

TEST(ExtractImage, OrdinalNumbersAreTheListOfAllImages) {
    const WordDocument doc = pictures_document();
    const QList<ImageRecord> all = extraction::get_all_images(doc);
    ASSERT_EQ(all.size(), 4) << "one number per relationship, however often it is shown";
    for (int i = 0; i < all.size(); ++i) {
        // Compares an optional with a record, so an ordinal that finds nothing fails here too.
        EXPECT_EQ(extraction::_extract_image(doc, image_rule(1, 1, std::nullopt, i)), all[i]);
    }
    // Cell (1, 1, 1) and ordinal 1 both lead to p.a.
    EXPECT_EQ(extraction::_extract_image(doc, image_rule(1, 1, 1, std::nullopt)),
              extraction::_extract_image(doc, image_rule(1, 1, std::nullopt, 1)))
        << "the same picture by cell and by ordinal gives equal records";
}

TEST(ExtractImage, DrawingsWithoutPicturesAndEmptyDocuments) {
    const WordDocument doc = pictures_document();
    // A reference into doc, with cells counted from 0: cell(0, 2) here is row 1, column 3 in a
    // rule.
    const docx::Table& table = doc.content().tables.at(0);
    EXPECT_TRUE(extraction::_cell_has_image(table.cell(0, 2))) << "a chart is a drawing";
    // _cell_has_image asks only for a drawing, so it can be true while the lookup of picture data
    // finds none.
    EXPECT_FALSE(extraction::_get_cell_image_data(table.cell(0, 2), doc));
    EXPECT_FALSE(extraction::_cell_has_image(table.cell(0, 3))) << "VML is no drawing";
    // The cell of row 2, column 4, which holds no drawing at all.
    EXPECT_FALSE(extraction::_cell_has_image(table.cell(1, 3)));

    const WordDocument plain = load(DocxBuilder().paragraph("无图"));
    // With no pictures, ordinal 0 already equals the count and is out of range.
    EXPECT_FALSE(extraction::_extract_image(plain, image_rule(1, 1, std::nullopt, 0)));
    EXPECT_FALSE(extraction::_extract_image(empty_document(), image_rule(1, 1, std::nullopt, 0)));
    EXPECT_FALSE(extraction::_extract_image_by_position(empty_document(), 1, 1, 1));
}

TEST(ExtractImage, APictureSharesTheDocumentsBytesAndOutlivesTheDocument) {
    // Held in an optional so that the document can be destroyed in the middle of the test.
    std::optional<WordDocument> doc = pictures_document();
    ExtractRule rule;
    rule.type = RuleType::IMAGE;
    rule.image_index = 1;
    const ExtractContent content = extract_by_rule(*doc, rule);
    const ImageRecord* image = as_image(content);
    ASSERT_NE(image, nullptr);
    // This reference and the part below point into the document, so they are used only before the
    // reset.
    const docx::Document& content_of = doc->content();
    const docx::Part* part = content_of.target_part(*content_of.relationship("rIdA"));
    EXPECT_EQ(image->data.read(), QByteArray::fromStdString(std::string(part->data())));
    doc.reset(); // the document is dropped; the result keeps what it shows
    // image points into content, which is still alive, so reading it after the reset checks that
    // the bytes don't depend on the document object.
    EXPECT_EQ(*image, Pictures().a);
}

} // namespace
