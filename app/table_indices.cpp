// Reading the table numbers that the user types: "1", "1,2,3", "1-3", "1,3-5,7", in any
// Unicode decimal digits.

#include "table_indices.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include <QChar>

#include "text_util.h"

namespace velmora {
namespace {

// A range wider than this adds nothing: no document has that many tables, and expanding it
// would only stall the window.
constexpr long long kMaxRangeSize = 10000;
// Across the whole text; a pasted wall of ranges cannot exhaust memory either.
constexpr std::size_t kMaxNumbers = 100000;

// The value of a decimal digit (Unicode category Nd), or -1. Superscripts and circled numbers
// carry a digit value too but are not decimal digits.
int decimal_digit(char32_t c) {
    if (QChar::category(static_cast<uint>(c)) != QChar::Number_DecimalDigit) {
        return -1;
    }
    const int value = QChar::digitValue(static_cast<uint>(c));
    return value >= 0 && value <= 9 ? value : -1;
}

// Reads the run of digits starting at `pos` and moves `pos` past it. Nothing when the run is
// empty or its value does not fit an int.
std::optional<int> read_number(const std::u32string& s, std::size_t& pos) {
    const std::size_t start = pos;
    long long value = 0;
    bool too_large = false;
    for (; pos < s.size(); ++pos) {
        const int d = decimal_digit(s[pos]);
        if (d < 0) {
            break;
        }
        value = value * 10 + d;
        if (value > std::numeric_limits<int>::max()) {
            too_large = true;
            value = std::numeric_limits<int>::max(); // keep scanning the run without overflow
        }
    }
    if (pos == start || too_large) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void read_part(const std::u32string& part, std::vector<int>& numbers) {
    std::size_t pos = 0;
    if (part.find(U'-') != std::u32string::npos) {
        // Only a range at the very start counts; whatever follows its second number is ignored.
        const std::optional<int> first = read_number(part, pos);
        if (!first || pos >= part.size() || part[pos] != U'-') {
            return;
        }
        ++pos;
        const std::optional<int> last = read_number(part, pos);
        if (!last || *first > *last) {
            return;
        }
        const long long size = static_cast<long long>(*last) - *first + 1;
        if (size > kMaxRangeSize || numbers.size() + static_cast<std::size_t>(size) > kMaxNumbers) {
            return;
        }
        for (long long n = *first; n <= *last; ++n) {
            numbers.push_back(static_cast<int>(n));
        }
        return;
    }
    const std::optional<int> value = read_number(part, pos);
    if (value && pos == part.size() && numbers.size() < kMaxNumbers) {
        numbers.push_back(*value);
    }
}

std::u32string code_points(const QString& s) {
    const QVector<uint> ucs4 = s.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

} // namespace

std::pair<QList<int>, int> parse_table_indices(const QString& text) {
    std::vector<int> numbers;
    const QString whole = text::trim(text);
    if (!whole.isEmpty()) {
        // Only the ASCII comma separates; a part holding a full-width comma cannot be read.
        for (const QString& raw : whole.split(QLatin1Char(','))) {
            const QString part = text::trim(raw);
            if (!part.isEmpty()) {
                read_part(code_points(part), numbers);
            }
        }
    }
    if (numbers.empty()) {
        return {QList<int>{1}, 1};
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QList<int> list;
    list.reserve(static_cast<int>(numbers.size()));
    for (int n : numbers) {
        list.append(n);
    }
    return {list, list.first()};
}

} // namespace velmora
