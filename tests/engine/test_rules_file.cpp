// The rules file: reading with defaults, every error naming the rule's position and field, and
// writing that reads back to the same rules.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "rules_file.h"

using namespace velmora;

namespace {

// Takes a std::string so that a case can pass raw bytes, including ones that are not valid UTF-8.
Result<QList<ExtractRule>> read(const std::string& json) {
    return read_rules(QByteArray::fromStdString(json));
}

// The values are picked to strain the writer and the comparison after reading: characters that
// need escapes, the limits of int, repeated and empty lists, and 0 where absent is also possible.
// A place other than the body is set only on keyword, paragraph and content control rules, since
// for a cell rule it is not written and the rules would no longer compare equal.
QList<ExtractRule> one_rule_of_every_type() {
    QList<ExtractRule> rules;
    // The returned reference points into the list, and the next append may move its elements.
    // Finish with one rule before adding another.
    auto add = [&](RuleType type, const char* name) -> ExtractRule& {
        ExtractRule r;
        r.type = type;
        r.name = QString::fromUtf8(name);
        rules << r;
        return rules.last();
    };
    add(RuleType::KEYWORD_AFTER, "工程名称").keyword = QStringLiteral("工程名称：");
    // The quotes and the backslash in the name, and the tab, newline and U+0001 in keyword2, may
    // not stand unescaped in a JSON string.
    ExtractRule& between = add(RuleType::KEYWORD_BETWEEN, "项目 \"描述\"\\");
    between.keyword = QStringLiteral("项目名称");
    between.keyword2 = QStringLiteral("项目描述\t\n\u0001");
    // U+20000 takes two UTF-16 units in a QString but a single four-byte sequence in UTF-8, so the
    // pair must be kept together.
    add(RuleType::PARAGRAPH, "").keyword = QStringLiteral("验收结论\U00020000");
    ExtractRule& cell = add(RuleType::CELL, "单元格");
    cell.table_index = 2;
    cell.row = 3;
    // Column 0 must come back as 0 and not as an absent column.
    cell.column = 0;
    ExtractRule& row = add(RuleType::ROW, "行");
    row.table_index = -5;
    row.row = 2147483647;
    // Neither sorted nor freed of duplicates: 3, 1, 3 has to return in that order.
    add(RuleType::TABLE, "整表").table_indices = QList<int>{3, 1, 3};
    // An empty list differs from no list: it is written as [] while an absent one is null, and the
    // two must not be mixed up on reading.
    add(RuleType::TABLE, "空列表").table_indices = QList<int>{};
    ExtractRule& image = add(RuleType::IMAGE, "照片");
    image.image_index = 0;
    image.column = 4;
    // The smallest int, written as a subtraction because 2147483648 does not fit an int and the
    // minus sign is not part of the literal.
    image.row = -2147483647 - 1;
    ExtractRule& placeholder = add(RuleType::PLACEHOLDER, "占位");
    placeholder.keyword = QStringLiteral("段落_3");
    // A lone surrogate cannot be UTF-8; it still comes back unchanged.
    placeholder.keyword2 = QString(QChar(0xD800)) + QStringLiteral("x");
    add(RuleType::CONTENT_CONTROL, "控件").keyword = QStringLiteral("工程名称");
    add(RuleType::KEYWORD_AFTER, "页眉").search_in = SearchIn::HEADERS_FOOTERS;
    add(RuleType::PARAGRAPH, "文本框").search_in = SearchIn::TEXT_BOXES;
    add(RuleType::CONTENT_CONTROL, "全部").search_in = SearchIn::ALL;
    // Found by fuzzing: Qt's JSON reader drops U+FEFF at the start of a string as if it were a
    // byte-order mark, and a keyword copied from a document may begin with one.
    add(RuleType::KEYWORD_AFTER, "\xEF\xBB\xBF名称").keyword = QStringLiteral("\uFEFF");
    return rules;
}

TEST(RulesFile, WriteThenReadGivesTheSameRules) {
    const QList<ExtractRule> rules = one_rule_of_every_type();
    const QByteArray bytes = write_rules(rules);
    const Result<QList<ExtractRule>> back = read_rules(bytes);
    ASSERT_TRUE(back) << back.error().text.toStdString();
    ASSERT_EQ(back->size(), rules.size());
    for (int i = 0; i < rules.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(back->at(i) == rules[i]);
    }
    // Writing what was read gives the same bytes, so loading and saving a file the program wrote
    // does not change it.
    EXPECT_EQ(write_rules(back.value()), bytes);
    // Every field is written, absent ones as null.
    EXPECT_TRUE(bytes.contains("\"table_indices\": null, \"row\": 1, \"column\": null, "
                               "\"image_index\": null, \"search_in\": \"body\"}"));
    EXPECT_TRUE(bytes.contains("\"search_in\": \"headers_footers\"}"));
    EXPECT_TRUE(bytes.contains("\"table_indices\": []"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("\"工程名称\"")))
        << "text stays readable";
    // With no rules the writer still has to produce the version and an empty array, as the reader
    // refuses a file that lacks either.
    EXPECT_TRUE(read_rules(write_rules({}))->isEmpty());
}

TEST(RulesFile, LeftOutFieldsTakeDefaultsAndNullMeansAbsent) {
    // The input also shows that "version" may follow "rules", and that 1.0 passes as an integer
    // because it has no fraction; 1.5 is refused in the error cases. Null is accepted here only
    // for the optional fields: column, image_index and table_indices.
    const Result<QList<ExtractRule>> r = read(
        R"({"rules": [{}, {"type": "IMAGE", "column": null, "image_index": null,
            "table_indices": null}, {"type": "TABLE", "table_indices": [2, 3], "row": 1.0},
            {"search_in": "text_boxes"}],
            "version": 1})");
    ASSERT_TRUE(r) << r.error().text.toStdString();
    ASSERT_EQ(r->size(), 4);
    EXPECT_EQ(r->at(0).search_in, SearchIn::BODY) << "absent is the body";
    EXPECT_EQ(r->at(3).search_in, SearchIn::TEXT_BOXES);
    // An empty object equals a default-built rule, so the reader's defaults and those of
    // ExtractRule have to change together.
    EXPECT_TRUE(r->at(0) == ExtractRule{});
    EXPECT_EQ(r->at(1).type, RuleType::IMAGE);
    EXPECT_FALSE(r->at(1).column);
    EXPECT_FALSE(r->at(1).image_index);
    EXPECT_EQ(r->at(2).table_indices, (QList<int>{2, 3}));

    const Result<QList<ExtractRule>> bom = read("\xEF\xBB\xBF{\"version\": 1, \"rules\": []}");
    EXPECT_TRUE(bom) << "a byte-order mark in front is accepted";
}

// The name only labels a failure; the error is the complete message expected, not a part of it.
struct ErrorCase {
    const char* name;
    std::string json;
    std::string error;
};

TEST(RulesFile, ErrorsNameThePositionAndTheField) {
    // Puts the rules into an otherwise valid file, so that the error can come only from the rules
    // themselves.
    auto with_rules = [](const std::string& rules) {
        return "{\"version\": 1, \"rules\": [" + rules + "]}";
    };
    // Empty rules in front shift the position: two of them make the faulty one 规则 3. 2147483648
    // and -2147483649 lie one beyond each end of int. A place given before the type is still
    // judged by that type, so this check has to wait until both are known. Control characters from
    // the input appear escaped in messages. The bytes ED A0 80 encode a surrogate and are refused,
    // although the same kind of character written as an escape is accepted.
    const ErrorCase cases[] = {
        {"wrong_integer", with_rules(R"({}, {}, {"table_index": "2"})"),
         "规则 3: 字段 table_index 应为整数"},
        {"fraction", with_rules(R"({"row": 1.5})"), "规则 1: 字段 row 应为整数"},
        {"beyond_int", with_rules(R"({"row": 2147483648})"), "规则 1: 字段 row 超出整数范围"},
        {"below_int", with_rules(R"({"column": -2147483649})"), "规则 1: 字段 column 超出整数范围"},
        {"unknown_key", with_rules(R"({}, {"colum": 1})"), "规则 2: 未知字段 colum"},
        {"unknown_type", with_rules(R"({"type": "FOO"})"),
         "规则 1: 字段 type 的值 \"FOO\" 不是已知的规则类型"},
        {"unknown_place", with_rules(R"({"search_in": "header"})"),
         "规则 1: 字段 search_in 的值 \"header\" 应为 body、headers_footers、text_boxes 或 all"},
        {"place_by_label", with_rules(R"({"search_in": "全部"})"),
         "规则 1: 字段 search_in 的值 \"全部\" 应为 body、headers_footers、text_boxes 或 all"},
        {"null_place", with_rules(R"({"search_in": null})"), "规则 1: 字段 search_in 应为字符串"},
        {"place_for_a_cell", with_rules(R"({}, {"type": "CELL", "search_in": "all"})"),
         "规则 2: 字段 search_in 不适用于 CELL 规则（只在正文中查找）"},
        {"place_before_the_type", with_rules(R"({"search_in": "text_boxes", "type": "IMAGE"})"),
         "规则 1: 字段 search_in 不适用于 IMAGE 规则（只在正文中查找）"},
        {"nul_in_a_value", with_rules(R"({"type": "CELL\u0000X"})"),
         "规则 1: 字段 type 的值 \"CELL\\u0000X\" 不是已知的规则类型"},
        {"escape_in_a_key", with_rules(R"({"a\u001b[2J": 1})"), "规则 1: 未知字段 a\\u001b[2J"},
        {"type_by_label", with_rules(R"({"type": "关键词后"})"),
         "规则 1: 字段 type 的值 \"关键词后\" 不是已知的规则类型"},
        {"null_string", with_rules(R"({"name": null})"), "规则 1: 字段 name 应为字符串"},
        {"number_as_keyword", with_rules(R"({"keyword2": 5})"), "规则 1: 字段 keyword2 应为字符串"},
        {"null_non_optional", with_rules(R"({"row": null})"), "规则 1: 字段 row 应为整数"},
        {"bool_as_optional", with_rules(R"({"image_index": true})"),
         "规则 1: 字段 image_index 应为整数或 null"},
        {"list_not_array", with_rules(R"({"table_indices": 2})"),
         "规则 1: 字段 table_indices 应为整数数组或 null"},
        {"list_of_strings", with_rules(R"({"table_indices": [1, "2"]})"),
         "规则 1: 字段 table_indices 应为整数数组或 null"},
        {"list_item_beyond_int", with_rules(R"({"table_indices": [1e10]})"),
         "规则 1: 字段 table_indices 超出整数范围"},
        {"rule_not_object", with_rules(R"({}, [])"), "规则 2: 应为 JSON 对象"},
        {"version_missing", R"({"rules": []})", "缺少字段 version"},
        {"version_wrong", R"({"version": 2, "rules": []})", "字段 version 应为 1"},
        {"version_as_string", R"({"version": "1", "rules": []})", "字段 version 应为 1"},
        {"rules_missing", R"({"version": 1})", "缺少字段 rules"},
        {"rules_not_array", R"({"version": 1, "rules": {}})", "字段 rules 应为数组"},
        {"unknown_top_level_key", R"({"version": 1, "rules": [], "extra": 0})", "未知字段 extra"},
        {"root_array", R"([])", "应为 JSON 对象 {\"version\": 1, \"rules\": [...]}"},
        {"not_utf8", "{\"version\": 1, \"rules\": [{\"name\": \"\xC3\x28\"}]}",
         "不是有效的 UTF-8 文本"},
        {"encoded_surrogate", "{\"version\": 1, \"rules\": [{\"name\": \"\xED\xA0\x80\"}]}",
         "不是有效的 UTF-8 文本"},
        {"overlong", "{\"version\": 1, \"rules\": [{\"name\": \"\xC0\xAF\"}]}",
         "不是有效的 UTF-8 文本"},
        {"truncated_sequence", "{\"version\": 1, \"rules\": []}\xE4\xB8", "不是有效的 UTF-8 文本"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QList<ExtractRule>> r = read(c.json);
        ASSERT_FALSE(r);
        // Bad encoding, wrong structure and wrong values share one kind, so a caller can tell them
        // apart by the text alone.
        EXPECT_EQ(r.error().kind, ErrorKind::Invalid);
        EXPECT_EQ(r.error().text.toStdString(), c.error);
    }
    // Text that is not JSON at all: empty, cut off, followed by more text, or in single quotes.
    // Only the start of the message is compared, which leaves the reported position open.
    for (const char* broken : {"", "{", "{\"version\": 1, \"rules\": []} x", "{'version': 1}"}) {
        SCOPED_TRACE(broken);
        const Result<QList<ExtractRule>> r = read(broken);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().text.startsWith(QStringLiteral("不是有效的 JSON（位置 ")))
            << r.error().text.toStdString();
    }
}

// A place given to a rule that reads the body only is not written, so a file the program
// wrote reads back; "body", which earlier files wrote for every rule, still reads.
TEST(RulesFile, APlaceOnlyKeywordRulesReadIsNotWritten) {
    ExtractRule cell;
    cell.type = RuleType::CELL;
    cell.search_in = SearchIn::ALL;
    const QByteArray bytes = write_rules({cell});
    // Writing "all" here would produce a file that read_rules refuses, since search_in does not
    // apply to a CELL rule.
    EXPECT_TRUE(bytes.contains("\"search_in\": \"body\"")) << bytes.toStdString();
    const Result<QList<ExtractRule>> back = read_rules(bytes);
    ASSERT_TRUE(back) << back.error().text.toStdString();
    // The place set in memory is therefore lost on the way through the file, an exception to
    // reading back the same rule.
    EXPECT_EQ(back->at(0).search_in, SearchIn::BODY);
}

TEST(RulesFile, AKeyGivenTwiceIsAnErrorNamingTheRuleAndTheKey) {
    auto with_rules = [](const std::string& rules) {
        return "{\"version\": 1, \"rules\": [" + rules + "]}";
    };
    const ErrorCase cases[] = {
        {"top_level", R"({"version": 1, "rules": [], "version": 1})", "字段 version 重复"},
        {"in_a_rule", with_rules(R"({}, {"name": "a", "row": 1, "name": "b"})"),
         "规则 2: 字段 name 重复"},
        {"spelled_with_an_escape", with_rules(R"({"row": 1, "r\u006fw": 2})"),
         "规则 1: 字段 row 重复"},
        {"within_a_rules_value", with_rules(R"({}, {}, {"name": {"x": 1, "x": [{}]}})"),
         "规则 3: 字段 x 重复"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QList<ExtractRule>> r = read(c.json);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text.toStdString(), c.error);
    }
    // The same key in different objects, or inside a string, is no duplicate.
    const Result<QList<ExtractRule>> fine = read(with_rules(
        R"({"name": "\"row\": 1, \"row\"", "row": 1}, {"row": 2, "table_indices": [1, 1]})"));
    ASSERT_TRUE(fine) << fine.error().text.toStdString();
    // The first rule's name contains the text of a repeated key, and the last list repeats the
    // value 1; neither counts.
    EXPECT_EQ(fine->size(), 2);
}

// Takes the rules through real files, under a name that is not ASCII, and checks that errors name
// the path. The temporary directory and its content go away at the end of the test.
TEST(RulesFile, FilesAreReadAndWrittenWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("规则.json"));
    const QList<ExtractRule> rules = one_rule_of_every_type();
    const Status written = write_rules_file(path, rules);
    ASSERT_TRUE(written) << written.error().text.toStdString();
    const Result<QList<ExtractRule>> back = read_rules_file(path);
    ASSERT_TRUE(back) << back.error().text.toStdString();
    // The size is enough here, as the fields are compared one by one in the test that writes to
    // memory.
    EXPECT_EQ(back->size(), rules.size());

    // A failed write leaves the earlier file as it was.
    const QString blocked = dir.filePath(QStringLiteral("no/such/dir/r.json"));
    const Status refused = write_rules_file(blocked, rules);
    ASSERT_FALSE(refused);
    // The parent directories do not exist and the writer does not create them, so the error is
    // NotFound and no file appears.
    EXPECT_EQ(refused.error().kind, ErrorKind::NotFound);
    EXPECT_TRUE(refused.error().text.startsWith(QStringLiteral("无法写入规则文件 ") + blocked));
    EXPECT_FALSE(QFile::exists(blocked));

    QFile bad(dir.filePath(QStringLiteral("bad.json")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(R"({"version": 1, "rules": [{}, {"row": "x"}]})");
    // Closing flushes what QFile has buffered; without it the reader could find the file still
    // empty.
    bad.close();
    const QString missing = dir.filePath(QStringLiteral("missing.json"));
    // Three failures that a caller can tell apart by kind. An error in the content keeps the
    // message of read_rules and puts the path in front. A directory given as the file is
    // WrongKind, and for it only the start of the text is fixed.
    const struct {
        QString path;
        ErrorKind kind;
        QString text; // or its start
    } failures[] = {
        {bad.fileName(), ErrorKind::Invalid,
         QStringLiteral("规则文件 %1: 规则 2: 字段 row 应为整数").arg(bad.fileName())},
        {missing, ErrorKind::NotFound, QStringLiteral("规则文件不存在: ") + missing},
        {dir.path(), ErrorKind::WrongKind, QStringLiteral("无法读取规则文件 ")},
    };
    for (const auto& f : failures) {
        const Result<QList<ExtractRule>> read = read_rules_file(f.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, f.kind);
        // For the first case the expected text is the whole message, but this compares it as a
        // prefix too, so words added at its end would pass.
        EXPECT_TRUE(read.error().text.startsWith(f.text)) << read.error().text.toStdString();
    }
}

} // namespace
