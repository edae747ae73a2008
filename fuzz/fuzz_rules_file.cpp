// The rules file, both ways. Bytes whose first byte is even are read as a rules file: reading
// either fails with a text and no rules, or gives rules that, written and read again, are the
// same rules and write the same bytes. Otherwise the bytes make rules of their own (names with
// any UTF-16, lone surrogates too; any numbers; absent fields), which must survive a write and
// a read unchanged.

#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <QJsonDocument>

#include "fuzz_check.h"
#include "rules_file.h"

using namespace velmora;
using velmora::fuzz::require;

namespace {

QString any_text(FuzzedDataProvider& in) {
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 24);
    QString s;
    for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        s += QChar(in.ConsumeIntegral<std::uint16_t>());
    }
    return s;
}

std::optional<int> any_optional(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) {
        return std::nullopt;
    }
    return in.ConsumeIntegral<int>();
}

ExtractRule any_rule(FuzzedDataProvider& in) {
    ExtractRule r;
    r.name = any_text(in);
    r.type = static_cast<RuleType>(
        in.ConsumeIntegralInRange<int>(0, static_cast<int>(RuleType::CONTENT_CONTROL)));
    r.keyword = any_text(in);
    r.keyword2 = any_text(in);
    r.table_index = in.ConsumeIntegral<int>();
    if (in.ConsumeBool()) {
        QList<int> list;
        const int n = in.ConsumeIntegralInRange<int>(0, 8);
        for (int i = 0; i < n; ++i) {
            list << in.ConsumeIntegral<int>();
        }
        r.table_indices = list;
    }
    r.row = in.ConsumeIntegral<int>();
    r.column = any_optional(in);
    r.image_index = any_optional(in);
    return r;
}

std::string units(const QString& s) {
    std::string out;
    for (const QChar c : s) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04x ", c.unicode());
        out += hex;
    }
    return out;
}

// Which field of which rule differs, with the texts as UTF-16 code units.
std::string first_difference(const QList<ExtractRule>& a, const QList<ExtractRule>& b) {
    if (a.size() != b.size()) {
        return "rule count " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    }
    for (int i = 0; i < a.size(); ++i) {
        const ExtractRule& x = a[i];
        const ExtractRule& y = b[i];
        const std::string at = "rule " + std::to_string(i + 1) + ": ";
        const std::pair<const QString*, const QString*> texts[] = {
            {&x.name, &y.name}, {&x.keyword, &y.keyword}, {&x.keyword2, &y.keyword2}};
        for (const auto& [p, q] : texts) {
            if (*p != *q) {
                return at + units(*p) + "| vs |" + units(*q);
            }
        }
        if (x != y) {
            return at + "a number, the type or an optional field";
        }
    }
    return "none";
}

void round_trip(const QList<ExtractRule>& rules, const char* origin) {
    const QByteArray written = write_rules(rules);
    const Result<QList<ExtractRule>> back = read_rules(written);
    require(static_cast<bool>(back), std::string(origin) + ": written rules read back: " +
                                         (back ? std::string() : back.error().text.toStdString()));
    require(back.value() == rules, std::string(origin) + ": rules survive a write and a read: " +
                                       first_difference(rules, back.value()));
    require(write_rules(back.value()) == written, std::string(origin) + ": writing is stable");
}

// Qt 5's JSON reader leaks the earlier value of a repeated key when that value is an array or
// an object ({"a":[1],"a":2}). Its frames carry no symbols, so no suppression could name it
// without naming the whole library, which would hide every leaked QString of ours too. Instead
// a bare parse of the bytes is measured: when Qt alone leaks on them, the leak check ignores
// what the rules reader allocates for those bytes; every other input is checked in full.
bool qt_json_leaks_on(const QByteArray& bytes) {
    __lsan_disable(); // what this parse leaks is Qt's alone
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    {
        const QJsonDocument parsed = QJsonDocument::fromJson(bytes);
        (void)parsed;
    }
    const bool leaked = __sanitizer_get_current_allocated_bytes() != before;
    __lsan_enable();
    return leaked;
}

Result<QList<ExtractRule>> read_rules_checked(const QByteArray& bytes) {
    if (!qt_json_leaks_on(bytes)) {
        return read_rules(bytes);
    }
    __lsan_disable();
    Result<QList<ExtractRule>> read = read_rules(bytes);
    __lsan_enable();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] % 2 == 0) {
        const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
        const Result<QList<ExtractRule>> read = read_rules_checked(bytes);
        if (!read) {
            require(!read.error().text.isEmpty() && read.error().kind == ErrorKind::Invalid,
                    "a failure is Invalid, with a text");
            return 0;
        }
        round_trip(read.value(), "read");
        return 0;
    }
    FuzzedDataProvider in(data + 1, size - 1);
    QList<ExtractRule> rules;
    while (in.remaining_bytes() > 0 && rules.size() < 16) {
        rules << any_rule(in);
    }
    round_trip(rules, "made");
    return 0;
}
