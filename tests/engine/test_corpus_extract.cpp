// Real documents from many programs: the whole corpus folder is added as a user would add it,
// every file either loads or gives its error text, and rules of every type run on every loaded
// document (also as template placeholders) and yield contents that agree with each other.

#include <QDir>
#include <QFileInfo>

#include "edge_rules.h"
#include "engine_test_util.h"
#include "document_set.h"
#include "template_rules.h"

using namespace velmora;

namespace {

// Keywords the document itself holds, so that keyword rules find something, plus ones that
// occur nowhere or everywhere.
QStringList keywords_for(const WordDocument& doc) {
    return QStringList{QStringLiteral("："), QStringLiteral(":"), QStringLiteral("e"),
                       QStringLiteral("不存在的关键词")} +
           testkit::keywords_of(doc.content());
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
    DocumentSet set;
    const AddOutcome added = set.add({FilePath::from_text(dir)});
    EXPECT_EQ(added.added + added.errors.size(), files) << "every file loads or says why not";
    EXPECT_GT(added.added, files / 2);
    for (const LoadError& e : added.errors) {
        const QString& line = e.error.text;
        EXPECT_TRUE(line.startsWith(QStringLiteral("无法打开文档 "))) << line.toStdString();
        EXPECT_FALSE(e.reason.isEmpty()) << line.toStdString();
        EXPECT_TRUE(line.endsWith(e.reason)) << line.toStdString();
    }
    for (const WordDocument& doc : set.documents()) {
        SCOPED_TRACE(doc.file_name().toStdString());
        const QList<ImageRecord> images = extraction::get_all_images(doc);
        for (const ExtractRule& r : testkit::edge_rules(doc.content(), keywords_for(doc))) {
            EXPECT_EQ(testkit::result_fault(r, extract_by_rule(doc, r), images), "")
                << rule_type_key(r.type).toStdString();
        }
        const Result<QList<ExtractRule>> rules = load_template(doc.path());
        ASSERT_TRUE(rules) << rules.error().text.toStdString();
        for (const ExtractRule& r : rules.value()) {
            EXPECT_EQ(testkit::result_fault(r, extract_by_rule(doc, r), images), "")
                << r.name.toStdString();
        }
    }
}

} // namespace
