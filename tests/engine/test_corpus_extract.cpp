// Real documents from many programs: the whole corpus folder is added as a user would add it,
// every file either loads or gives its error text, and rules of every type run on every loaded
// document (also as template placeholders) and yield contents that agree with each other.

#include <QDir>
#include <QFileInfo>

#include "edge_rules.h"
#include "engine_test_util.h"
#include "template_extractor.h"

using namespace velmora;

namespace {

// Keywords the document itself holds, so that keyword rules find something, plus ones that
// occur nowhere or everywhere.
QStringList keywords_for(const WordDocument& doc) {
    return QStringList{QStringLiteral("："), QStringLiteral(":"), QStringLiteral("e"),
                       QStringLiteral("不存在的关键词")} +
           testkit::keywords_of(*doc.doc);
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
        for (const ExtractRule& r : testkit::edge_rules(doc, keywords_for(doc))) {
            EXPECT_EQ(testkit::result_fault(r, processor.extract_by_rule(doc, r), images), "")
                << rule_type_key(r.type).toStdString();
        }
        TemplateExtractor extractor;
        QString error;
        ASSERT_TRUE(extractor.load_template(doc.file_path, &error)) << error.toStdString();
        for (const ExtractRule& r : extractor.rules) {
            EXPECT_EQ(testkit::result_fault(r, processor.extract_by_rule(doc, r), images), "")
                << r.name.toStdString();
        }
    }
}

} // namespace
