// Real documents from many programs: the whole corpus folder is added as a user would add it,
// every file either loads or gives its error text, and rules of every type run on every loaded
// document (also as template placeholders) and yield contents that agree with each other.

#include <QDir>
#include <QFileInfo>

#include "docx_reader.h"
#include "engine_test_util.h"
#include "template_extractor.h"
#include "text_util.h"

using namespace velmora;

namespace {

ExtractRule rule(RuleType type) {
    ExtractRule r;
    r.type = type;
    return r;
}

// Keywords the document itself holds (the start, middle and end of its texts), so that keyword
// rules find something, plus ones that occur nowhere or everywhere.
QStringList keywords_of(const WordDocument& doc) {
    QStringList out = {QStringLiteral("："), QStringLiteral(":"), QStringLiteral("e"),
                       QStringLiteral("不存在的关键词")};
    const auto take = [&](const std::u16string& text) {
        const QString t =
            QString(reinterpret_cast<const QChar*>(text.data()), static_cast<int>(text.size()));
        if (t.size() >= 4) {
            out << t.left(2) << t.mid(t.size() / 2, 2) << t.right(1);
        }
    };
    for (std::size_t i = 0; i < doc.doc->paragraphs.size() && i < 3; ++i) {
        take(doc.doc->paragraphs[i].text);
    }
    if (!doc.doc->tables.empty() && !doc.doc->tables[0].cells.empty()) {
        take(doc.doc->tables[0].cells[0].text);
    }
    return out;
}

// One rule of every type, in every form, at positions the document has and at ones it lacks.
QList<ExtractRule> rules_for(const WordDocument& doc) {
    QList<ExtractRule> rules;
    const QStringList keywords = keywords_of(doc);
    for (const QString& k : keywords) {
        for (const RuleType type : {RuleType::KEYWORD_AFTER, RuleType::PARAGRAPH}) {
            ExtractRule r = rule(type);
            r.keyword = k;
            rules << r;
        }
        for (const QString& end : keywords) {
            ExtractRule r = rule(RuleType::KEYWORD_BETWEEN);
            r.keyword = k;
            r.keyword2 = end;
            rules << r;
        }
    }
    const int tables = doc.get_table_count();
    for (int t = 0; t <= tables + 1; ++t) {
        const docx::Table* table = doc.get_table(t);
        const int rows = table ? static_cast<int>(table->rows.size()) : 1;
        for (const int row : {0, 1, rows, rows + 1}) {
            ExtractRule r = rule(RuleType::ROW);
            r.table_index = t;
            r.row = row;
            rules << r;
            const int columns = table ? table->column_count : 1;
            for (const int column : {0, 1, columns, columns + 1}) {
                for (const RuleType type :
                     {RuleType::CELL, RuleType::PLACEHOLDER, RuleType::IMAGE}) {
                    ExtractRule c = rule(type);
                    c.table_index = t;
                    c.row = row;
                    c.column = column;
                    rules << c;
                }
            }
        }
        ExtractRule whole = rule(RuleType::TABLE);
        whole.table_index = t;
        rules << whole;
    }
    ExtractRule merged = rule(RuleType::TABLE);
    merged.table_indices = QList<int>{tables, 1, 0, -1, tables + 1, 1};
    rules << merged;
    for (int i = -1; i <= 3; ++i) {
        ExtractRule image = rule(RuleType::IMAGE);
        image.table_index = 0;
        image.image_index = i;
        rules << image;
    }
    QStringList fields = keywords;
    for (const docx::ContentControl& c : doc.doc->content_controls) {
        fields << text::to_qstring(c.tag) << text::to_qstring(c.title);
    }
    for (const docx::LegacyFormField& f : doc.doc->form_fields) {
        fields << text::to_qstring(f.name);
    }
    for (const QString& name : fields) {
        ExtractRule field = rule(RuleType::CONTENT_CONTROL);
        field.keyword = name;
        rules << field;
    }
    for (const int n : {0, doc.get_paragraph_count() - 1, doc.get_paragraph_count()}) {
        ExtractRule placeholder = rule(RuleType::PLACEHOLDER);
        placeholder.keyword = QStringLiteral("段落_%1").arg(n);
        rules << placeholder;
    }
    return rules;
}

bool well_formed(const QString& s) {
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (s.at(i).isSurrogate()) {
            return false;
        }
    }
    return true;
}

void check_content(const ExtractRule& r, const ExtractContent& c,
                   const QList<ImageRecord>& images) {
    switch (r.type) {
    case RuleType::TABLE:
        ASSERT_NE(as_table(c), nullptr) << "a table rule always yields a table record";
        for (const QStringList& row : as_table(c)->data) {
            for (const QString& cell : row) {
                EXPECT_TRUE(well_formed(cell));
            }
        }
        table_display_text(*as_table(c));
        break;
    case RuleType::IMAGE:
        if (const ImageRecord* image = as_image(c)) {
            EXPECT_TRUE(images.contains(*image)) << "a picture is one of the document's own";
            if (!r.column && r.image_index && *r.image_index >= 0) {
                EXPECT_EQ(*image, images.value(*r.image_index)) << "ordinal numbering";
            }
        } else {
            EXPECT_TRUE(is_none(c));
            if (!r.column && r.image_index && *r.image_index >= 0) {
                EXPECT_GE(*r.image_index, images.size()) << "only a missing ordinal is nothing";
            }
        }
        break;
    case RuleType::ROW:
        ASSERT_NE(as_row(c), nullptr);
        EXPECT_TRUE(well_formed(display_text(c)));
        break;
    default:
        ASSERT_NE(as_text(c), nullptr) << rule_type_key(r.type).toStdString();
        EXPECT_TRUE(well_formed(*as_text(c)));
        EXPECT_EQ(display_text(c), *as_text(c));
    }
}

TEST(Corpus, RulesOfEveryTypeRunOnEveryLoadedDocument) {
    const QString dir = QStringLiteral(VELMORA_CORPUS_DIR);
    if (!QFileInfo(dir).isDir()) {
        GTEST_SKIP() << "no corpus at " << dir.toStdString();
    }
    const int files =
        QDir(dir)
            .entryList({QStringLiteral("*.docx"), QStringLiteral("*.doc")}, QDir::Files)
            .size();
    WordProcessor processor;
    const AddOutcome added = processor.add_documents_from_folder(dir);
    EXPECT_EQ(added.count + added.errors.size(), files) << "every file loads or says why not";
    EXPECT_GT(added.count, files / 2);
    for (const QString& e : added.errors) {
        EXPECT_TRUE(e.startsWith(QStringLiteral("无法打开文档 "))) << e.toStdString();
        EXPECT_FALSE(e.section(QStringLiteral(": "), -1).isEmpty()) << e.toStdString();
    }
    for (const WordDocument& doc : processor.documents) {
        SCOPED_TRACE(doc.file_name.toStdString());
        ASSERT_TRUE(doc.doc);
        const QList<ImageRecord> images = doc.get_all_images();
        for (const ExtractRule& r : rules_for(doc)) {
            check_content(r, processor.extract_by_rule(doc, r), images);
        }
        TemplateExtractor extractor;
        QString error;
        ASSERT_TRUE(extractor.load_template(doc.file_path, &error)) << error.toStdString();
        for (const ExtractRule& r : extractor.rules) {
            check_content(r, processor.extract_by_rule(doc, r), images);
        }
    }
}

} // namespace
