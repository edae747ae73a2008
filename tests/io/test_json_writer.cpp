// The JSON writer behind the report and the rules file: every text reads back unchanged,
// however long, each escape is the one a reader expects, and a device that refuses writes is
// reported; lists are laid out an item a line.

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "json_writer.h"

using velmora::io::JsonWriter;

namespace {

TEST(JsonWriter, EveryTextReadsBackUnchanged) {
    const QChar lone_high(static_cast<ushort>(0xD83D));
    const QChar lone_low(static_cast<ushort>(0xDE00));
    const QStringList texts = {
        QString(),
        QStringLiteral("工程名称：一号楼"),
        QStringLiteral("quote \" backslash \\ slash /"),
        QStringLiteral("tab\tnl\ncr\r bs\b ff\f ") + QChar(0x01) + QChar(0x1F) + QChar(0x7F),
        QStringLiteral("\u00e9\u07ff\u0800\uffff\u3000\u00a0"),
        QString::fromUtf8("\xF0\x9F\x98\x80 pair"), // U+1F600 as a surrogate pair
        QString(lone_high) + QStringLiteral("x") + lone_low + lone_high,
        QString(70000, QChar(0x4E2D)), // longer than one chunk
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JsonWriter w(buffer);
    w.raw("[");
    for (int round = 0; round < 3; ++round) { // enough to cross several chunk boundaries
        for (int i = 0; i < texts.size(); ++i) {
            w.raw(round == 0 && i == 0 ? "" : ", ").string(texts.at(i));
        }
    }
    w.raw(", ").number(-42).raw("]");
    ASSERT_TRUE(w.finish());

    QJsonParseError error{};
    const QJsonArray parsed = QJsonDocument::fromJson(buffer.data(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(parsed.size(), 3 * texts.size() + 1);
    for (int i = 0; i < parsed.size() - 1; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parsed.at(i).toString(), texts.at(i % texts.size()));
    }
    EXPECT_EQ(parsed.last().toInt(), -42);
    EXPECT_TRUE(buffer.data().contains("工程名称：一号楼")) << "text beyond ASCII stays readable";
}

QByteArray written(const QString& text) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JsonWriter w(buffer);
    w.string(text);
    EXPECT_TRUE(w.finish());
    return buffer.data();
}

TEST(JsonWriter, EscapesWhatAReaderCouldMisread) {
    const struct {
        QString text;
        QByteArray json;
    } cases[] = {
        {QStringLiteral("\" \\ /"), R"("\" \\ /")"},
        {QStringLiteral("\n\r\t\b\f"), R"("\n\r\t\b\f")"},
        {QString(QChar(0x00)) + QChar(0x1F), R"("\u0000\u001f")"},
        {QString(QChar(0x7F)), "\"\x7f\""},
        // A reader drops U+FEFF at the start of a string; JavaScript ends a line at U+2028/9.
        {QString(QChar(0xFEFF)) + QChar(0x2028) + QChar(0x2029), R"("\ufeff\u2028\u2029")"},
        {QString(QChar(0xDC00)) + QChar(0xD800), R"("\udc00\ud800")"},
        {QStringLiteral("名") + QString::fromUtf8("\xF0\x9F\x98\x80"),
         "\"\xE5\x90\x8D\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        EXPECT_EQ(written(c.text), c.json);
    }
}

// The layout the report, the outline and the rules file share: an item a line, a list inside an
// item one step further in, an empty list closed on its own line.
TEST(JsonWriter, ListsHoldAnItemALine) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JsonWriter w(buffer);
    w.raw("{\n  \"a\": [");
    for (int i = 0; i < 2; ++i) {
        w.item(i, 2).raw("{\"b\": [");
        for (int k = 0; k < i; ++k) {
            w.item(k, 3).number(k);
        }
        w.end_list(i == 0, 3).raw("}");
    }
    w.end_list(false, 2).raw(",\n  \"c\": [").end_list(true, 2).raw("\n}\n");
    ASSERT_TRUE(w.finish());
    EXPECT_EQ(buffer.data().toStdString(), "{\n"
                                           "  \"a\": [\n"
                                           "    {\"b\": []},\n"
                                           "    {\"b\": [\n"
                                           "      0\n"
                                           "    ]}\n"
                                           "  ],\n"
                                           "  \"c\": []\n"
                                           "}\n");
}

TEST(JsonWriter, RefusedWriteIsReported) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    JsonWriter w(buffer);
    w.raw("[").string(QString(70000, QLatin1Char('x'))).raw("]");
    EXPECT_FALSE(w.finish());
}

} // namespace
