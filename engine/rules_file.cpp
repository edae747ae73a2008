/*
 * Reads a rule set from JSON bytes and writes one back in the same shape. Reading goes inward: the
 * bytes are checked as UTF-8, parsed, searched for duplicate keys and checked at the top level,
 * then read_rule takes each rule object and read_field each of its values. The first error ends
 * the read, and its text grows on the way out: the field, then the rule's position, then the path.
 * Writing goes through write_rules_to for both memory and disk. Reading knows its keys from
 * kFields while write_rule spells them out, so a new field has to go into both, and into
 * read_field.
 */
#include "rules_file.h"

#include <cmath>
#include <limits>

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "atomic_save.h"
#include "duplicate_keys.h"
#include "json_writer.h"
#include "read_file.h"

namespace velmora {
namespace {

// Written into each rule set and the one number accepted on reading; raising it makes files that
// carry the former number refused.
constexpr int kVersion = 1;
// A rule set is a few kilobytes; anything near this is not a rules file.
constexpr qint64 kMaxFileSize = 16 << 20;

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
// A value of the file as an error quotes it: control characters as JSON writes them, so that a
// NUL does not end the message where it is printed, nor an ESC command the terminal.
QString quoted(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// Decodes each sequence by hand: the lead byte gives the number of continuation bytes and the
// smallest code point that needs that length. Empty input is valid.
bool is_utf8(const QByteArray& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = bytes.size();
    for (int i = 0; i < n;) {
        const unsigned c = s[i];
        int extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            // Left over are 0x80 to 0xBF, which can only continue a sequence, 0xC0 and 0xC1, which
            // could only start overlong forms, and 0xF5 upward, which lies beyond U+10FFFF.
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            // The length test has to come first: it refuses a sequence cut off by the end of the
            // input before s[i + k] is read.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Catches what the lead byte alone lets through: E0 80 80 decodes to 0, below its minimum
        // 0x800; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Decides both which JSON type a field accepts and how its error is worded. Null is accepted for
// IntegerList and OptionalInteger alone.
enum class Kind { String, Integer, IntegerList, OptionalInteger };

struct Field {
    const char* key;
    Kind kind;
};

// The fields in the order a rule holds them; writing follows this order too.
const Field kFields[] = {
    {"name", Kind::String},
    {"type", Kind::String},
    {"keyword", Kind::String},
    {"keyword2", Kind::String},
    {"table_index", Kind::Integer},
    {"table_indices", Kind::IntegerList},
    {"row", Kind::Integer},
    {"column", Kind::OptionalInteger},
    {"image_index", Kind::OptionalInteger},
    {"search_in", Kind::String},
};

const char* expected_text(Kind kind) {
    switch (kind) {
    case Kind::String:
        return "应为字符串";
    case Kind::Integer:
        return "应为整数";
    case Kind::IntegerList:
        return "应为整数数组或 null";
    case Kind::OptionalInteger:
        return "应为整数或 null";
    }
    return "";
}

// Not an integer and too large an integer are kept apart because read_field words them
// differently.
enum class IntCheck { Ok, NotInteger, OutOfRange };

// Writes *out only on Ok; after any other result it holds what it held before.
IntCheck to_int(const QJsonValue& v, int* out) {
    if (!v.isDouble()) {
        return IntCheck::NotInteger;
    }
    const double d = v.toDouble();
    // The value decides, not its spelling: 3.0 is taken as 3, while 3.5 is refused.
    if (!std::isfinite(d) || std::floor(d) != d) {
        return IntCheck::NotInteger;
    }
    // Must precede the cast, since converting a double outside int's range is undefined.
    // 3000000000 ends here as OutOfRange.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        return IntCheck::OutOfRange;
    }
    *out = static_cast<int>(d);
    return IntCheck::Ok;
}

// Reads one field into the rule; gives an error text without the rule's position.
QString read_field(const Field& field, const QJsonValue& v, ExtractRule* rule) {
    const QString key = QString::fromLatin1(field.key);
    const QString wrong_type =
        QStringLiteral("字段 %1 %2").arg(key, QString::fromUtf8(expected_text(field.kind)));
    const QString out_of_range = QStringLiteral("字段 %1 超出整数范围").arg(key);
    // Turns to_int's result into this field's error text; an empty string means the number was
    // stored.
    auto read_int = [&](int* out) -> QString {
        switch (to_int(v, out)) {
        case IntCheck::Ok:
            return {};
        case IntCheck::NotInteger:
            return wrong_type;
        case IntCheck::OutOfRange:
            return out_of_range;
        }
        return wrong_type;
    };

    switch (field.kind) {
    case Kind::String: {
        if (!v.isString()) {
            return wrong_type;
        }
        const QString s = v.toString();
        if (key == QLatin1String("type")) {
            const std::optional<RuleType> type = rule_type_from_key(s);
            if (!type) {
                return QStringLiteral("字段 type 的值 \"%1\" 不是已知的规则类型").arg(quoted(s));
            }
            rule->type = *type;
        } else if (key == QLatin1String("name")) {
            rule->name = s;
        } else if (key == QLatin1String("search_in")) {
            const std::optional<SearchIn> where = search_in_from_key(s);
            if (!where) {
                return QStringLiteral("字段 search_in 的值 \"%1\" 应为 "
                                      "body、headers_footers、text_boxes 或 all")
                    .arg(quoted(s));
            }
            rule->search_in = *where;
        } else if (key == QLatin1String("keyword")) {
            rule->keyword = s;
        } else {
            // Takes every String key not named above, so a new String field needs its own branch
            // or its value lands in keyword2.
            rule->keyword2 = s;
        }
        return {};
    }
    case Kind::Integer:
        // Any Integer key other than row goes to table_index; a further Integer field must be told
        // apart here.
        return read_int(key == QLatin1String("row") ? &rule->row : &rule->table_index);
    case Kind::OptionalInteger: {
        std::optional<int>& target =
            key == QLatin1String("column") ? rule->column : rule->image_index;
        // Null clears the value explicitly, so the outcome does not depend on the default the rule
        // started with.
        if (v.isNull()) {
            target.reset();
            return {};
        }
        // Read into a local first, so that a refused number leaves the target as it was.
        int n = 0;
        const QString error = read_int(&n);
        if (error.isEmpty()) {
            target = n;
        }
        return error;
    }
    case Kind::IntegerList: {
        if (v.isNull()) {
            rule->table_indices.reset();
            return {};
        }
        if (!v.isArray()) {
            return wrong_type;
        }
        // An empty array gives a list that is present but empty, distinct from null, and
        // write_rule keeps the two apart. One bad element refuses the whole field.
        QList<int> list;
        for (const QJsonValue item : v.toArray()) {
            int n = 0;
            switch (to_int(item, &n)) {
            case IntCheck::Ok:
                list << n;
                break;
            case IntCheck::NotInteger:
                return wrong_type;
            case IntCheck::OutOfRange:
                return out_of_range;
            }
        }
        rule->table_indices = list;
        return {};
    }
    }
    return {};
}

QString read_rule(const QJsonObject& object, ExtractRule* rule) {
    // A field missing from the object keeps ExtractRule's default; none is required. QJsonObject
    // iterates in key order, not file order, so search_in is read before type. That is why whether
    // the two fit together can be judged only after the loop.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Field* field = nullptr;
        for (const Field& f : kFields) {
            if (it.key() == QLatin1String(f.key)) {
                field = &f;
            }
        }
        if (!field) {
            return QStringLiteral("未知字段 %1").arg(quoted(it.key()));
        }
        const QString error = read_field(*field, it.value(), rule);
        if (!error.isEmpty()) {
            return error;
        }
    }
    // Only rules that search by keyword look anywhere but the body; a place given to another
    // rule would be kept and shown without ever being used. "body" is what earlier files say
    // for every rule.
    if (!reads_search_in(rule->type) && rule->search_in != SearchIn::BODY) {
        return QStringLiteral("字段 search_in 不适用于 %1 规则（只在正文中查找）")
            .arg(rule_type_key(rule->type));
    }
    return {};
}

} // namespace

Result<QList<ExtractRule>> read_rules(const QByteArray& raw) {
    const auto fail = [](const QString& text) { return Error{ErrorKind::Invalid, text}; };
    QByteArray bytes = raw;
    // Taken off before parsing, so a position in a JSON error counts from after the mark.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3); // editors on Windows put a byte-order mark in front
    }
    if (!is_utf8(bytes)) {
        return fail(QStringLiteral("不是有效的 UTF-8 文本"));
    }
    QJsonParseError parse_error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parse_error);
    if (parse_error.error != QJsonParseError::NoError) {
        return fail(QStringLiteral("不是有效的 JSON（位置 %1: %2）")
                        .arg(parse_error.offset)
                        .arg(parse_error.errorString()));
    }
    if (!json.isObject()) {
        return fail(QStringLiteral("应为 JSON 对象 {\"version\": 1, \"rules\": [...]}"));
    }
    // Searched in the bytes because a QJsonObject holds one value per key, so the repetition no
    // longer shows there. The rule index counts from 0 and is negative outside the rules: index 2
    // is reported as 规则 3.
    if (const std::optional<DuplicateKey> twice = find_duplicate_key(bytes)) {
        const QString error = QStringLiteral("字段 %1 重复").arg(quoted(twice->key));
        return fail(twice->rule >= 0 ? QStringLiteral("规则 %1: ").arg(twice->rule + 1) + error
                                     : error);
    }
    const QJsonObject root = json.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != QLatin1String("version") && it.key() != QLatin1String("rules")) {
            return fail(QStringLiteral("未知字段 %1").arg(quoted(it.key())));
        }
    }
    if (!root.contains(QLatin1String("version"))) {
        return fail(QStringLiteral("缺少字段 version"));
    }
    int version = 0;
    // A wrong type, a fraction and another number all get the same text; the string "1" is refused
    // too.
    if (to_int(root.value(QLatin1String("version")), &version) != IntCheck::Ok ||
        version != kVersion) {
        return fail(QStringLiteral("字段 version 应为 %1").arg(kVersion));
    }
    // Tested separately because value() gives an undefined value for a missing key, which would
    // otherwise be reported as a wrong type.
    if (!root.contains(QLatin1String("rules"))) {
        return fail(QStringLiteral("缺少字段 rules"));
    }
    const QJsonValue rules = root.value(QLatin1String("rules"));
    if (!rules.isArray()) {
        return fail(QStringLiteral("字段 rules 应为数组"));
    }
    const QJsonArray list = rules.toArray();
    QList<ExtractRule> read;
    for (int i = 0; i < list.size(); ++i) {
        const QString position = QStringLiteral("规则 %1: ").arg(i + 1);
        if (!list.at(i).isObject()) {
            return fail(position + QStringLiteral("应为 JSON 对象"));
        }
        // A fresh rule each round, so that fields absent here do not inherit the previous rule's
        // values.
        ExtractRule rule;
        const QString error = read_rule(list.at(i).toObject(), &rule);
        if (!error.isEmpty()) {
            return fail(position + error);
        }
        read << rule;
    }
    return read;
}

Result<QList<ExtractRule>> read_rules_file(const QString& path) {
    const QFileInfo info(path);
    // A missing path and a folder are told apart before reading, so that each gets its own error
    // kind and text.
    if (!info.exists()) {
        return Error{ErrorKind::NotFound, QStringLiteral("规则文件不存在: %1").arg(path)};
    }
    if (info.isDir()) {
        return Error{ErrorKind::WrongKind,
                     QStringLiteral("无法读取规则文件 %1: 这是一个文件夹").arg(path)};
    }
    const Result<QByteArray> file = io::read_file(path, kMaxFileSize);
    if (!file) {
        if (file.error().kind == ErrorKind::TooLarge) {
            return Error{ErrorKind::TooLarge, QStringLiteral("规则文件 %1: 文件过大").arg(path)};
        }
        return Error{file.error().kind,
                     QStringLiteral("无法读取规则文件 %1: %2").arg(path, file.error().text)};
    }
    Result<QList<ExtractRule>> read = read_rules(file.value());
    if (!read) {
        // The kind is passed on and the path put in front, giving for example "规则文件 a.json: 规则 3:
        // 字段 table_index 应为整数". Both arguments go into one arg call, so a "%2" inside the path is
        // not replaced.
        return Error{read.error().kind,
                     QStringLiteral("规则文件 %1: %2").arg(path, read.error().text)};
    }
    return read;
}

namespace {

// One rule a line, the fields in the order of kFields.
void write_rule(io::JsonWriter& w, const ExtractRule& r) {
    const auto optional = [&](const std::optional<int>& v) {
        if (v) {
            w.number(*v);
        } else {
            w.raw("null");
        }
    };
    w.raw("{\"name\": ").string(r.name);
    w.raw(", \"type\": ").string(rule_type_key(r.type));
    w.raw(", \"keyword\": ").string(r.keyword);
    w.raw(", \"keyword2\": ").string(r.keyword2);
    w.raw(", \"table_index\": ").number(r.table_index);
    w.raw(", \"table_indices\": ");
    if (r.table_indices) {
        w.raw("[");
        for (int k = 0; k < r.table_indices->size(); ++k) {
            w.raw(k ? ", " : "").number(r.table_indices->at(k));
        }
        w.raw("]");
    } else {
        w.raw("null");
    }
    w.raw(", \"row\": ").number(r.row);
    w.raw(", \"column\": ");
    optional(r.column);
    w.raw(", \"image_index\": ");
    optional(r.image_index);
    // A rule that does not search by keyword is written as body whatever it holds, since read_rule
    // would refuse any other place when the file is read back.
    w.raw(", \"search_in\": ")
        .string(search_in_key(reads_search_in(r.type) ? r.search_in : SearchIn::BODY));
    w.raw("}");
}

bool write_rules_to(QIODevice& out, const QList<ExtractRule>& rules) {
    io::JsonWriter w(out);
    w.raw("{\n  \"version\": ").number(kVersion).raw(",\n  \"rules\": [");
    for (int i = 0; i < rules.size(); ++i) {
        w.item(i, 2);
        write_rule(w, rules.at(i));
    }
    w.end_list(rules.isEmpty(), 2).raw("\n}\n");
    return w.finish();
}

} // namespace

QByteArray write_rules(const QList<ExtractRule>& rules) {
    QByteArray bytes;
    // The buffer writes into `bytes`, which is declared first so that it outlives the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_rules_to(buffer, rules);
    return bytes;
}

Status write_rules_file(const QString& path, const QList<ExtractRule>& rules,
                        const tasks::CancelToken* cancel) {
    // The content comes from the same write_rules_to that write_rules uses, so a saved file and
    // the in-memory form do not drift apart.
    return io::save_file(
        path, {QStringLiteral("无法写入规则文件 %1: %2"), QStringLiteral("规则文件")},
        [&](QIODevice& out) { return write_rules_to(out, rules); }, cancel);
}

} // namespace velmora
