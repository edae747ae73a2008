// Reading typed table numbers: lists, ranges, Unicode digits and what cannot be read.

#include <QTest>

#include "suites.h"
#include "table_indices.h"

namespace velmora::testing {
namespace {

// Both ends are included, so range(1, 10000) holds 10000 numbers; a first above last gives an
// empty list.
QList<int> range(int first, int last) {
    QList<int> out;
    for (int n = first; n <= last; ++n) {
        out << n;
    }
    return out;
}

} // namespace

// QTest runs parse() once for each row of parse_data(), so a new case is one more row. The rows
// also fix the form of the result: ascending, no number twice, and {1} instead of an empty list.
class TableNumbers : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("numbers");
        using L = QList<int>;
        // What the reader falls back to when no part of the text gives a number.
        const L one{1};
        // Lists and ranges.
        QTest::newRow("empty") << QString() << one;
        QTest::newRow("spaces around") << QStringLiteral("  3 ") << L{3};
        QTest::newRow("unsorted list") << QStringLiteral("3,1,2") << L{1, 2, 3};
        QTest::newRow("range and repeat") << QStringLiteral("1-3,2") << L{1, 2, 3};
        QTest::newRow("mixed") << QStringLiteral("1,3-5,7") << L{1, 3, 4, 5, 7};
        // The empty parts after 2 are dropped and do not bring in the fallback.
        QTest::newRow("spaces in parts") << QStringLiteral(" 1 , 2 ,,") << L{1, 2};
        QTest::newRow("leading zeros") << QStringLiteral("007") << L{7};
        QTest::newRow("zero") << QStringLiteral("0") << L{0};
        QTest::newRow("range from zero") << QStringLiteral("0-2") << L{0, 1, 2};
        QTest::newRow("one-number range") << QStringLiteral("4-4") << L{4};
        // What follows a range's second number is ignored.
        QTest::newRow("range then letters") << QStringLiteral("2-5x") << L{2, 3, 4, 5};
        QTest::newRow("double range") << QStringLiteral("2-5-9") << L{2, 3, 4, 5};
        // Parts that add nothing.
        QTest::newRow("falling range") << QStringLiteral("5-2") << one;
        QTest::newRow("negative") << QStringLiteral("-3") << one;
        // Spaces are cut around a part but not inside it, so this is no range.
        QTest::newRow("spaced hyphen") << QStringLiteral("1 - 3") << one;
        QTest::newRow("half range") << QStringLiteral("3-") << one;
        QTest::newRow("letters") << QStringLiteral("a,b") << one;
        // 2a is dropped whole, not read as 2, and 4 still counts.
        QTest::newRow("digit then letter") << QStringLiteral("2a,4") << L{4};
        // The full-width comma does not part the text, so this is one unreadable part.
        QTest::newRow("full-width comma") << QStringLiteral("1，2") << one;
        QTest::newRow("superscript two") << QStringLiteral("\u00B2") << one;
        QTest::newRow("circled one") << QStringLiteral("\u2460,3") << L{3};
        // Unicode decimal digits read like ASCII ones, also outside the BMP.
        QTest::newRow("full-width digits") << QStringLiteral("\uFF11,\uFF12") << L{1, 2};
        QTest::newRow("full-width range") << QStringLiteral("\uFF11-\uFF13") << L{1, 2, 3};
        QTest::newRow("arabic-indic") << QStringLiteral("\u0663") << L{3};
        // Each of these digits takes two UTF-16 units, so the reader must join surrogate pairs: 1
        // and 0 give 10.
        QTest::newRow("math bold digits") << QStringLiteral("\U0001D7CF\U0001D7CE") << L{10};
        QTest::newRow("ideographic space") << QStringLiteral("\u30005\u3000") << L{5};
        QTest::newRow("nbsp inside part") << QStringLiteral("1,\u00A02") << L{1, 2};
        // Bounds: numbers beyond int and oversized ranges cannot be read.
        QTest::newRow("int max") << QStringLiteral("2147483647") << L{2147483647};
        QTest::newRow("beyond int") << QStringLiteral("2147483648,3") << L{3};
        QTest::newRow("huge range end") << QStringLiteral("1-99999999999") << one;
        QTest::newRow("largest range") << QStringLiteral("1-10000") << range(1, 10000);
        // 1-10001 has 10001 numbers, one more than the largest range read; it is dropped whole,
        // not cut to 10000.
        QTest::newRow("too wide range") << QStringLiteral("5,1-10001") << L{5};
    }

    void parse() {
        QFETCH(QString, text);
        QFETCH(QList<int>, numbers);
        const auto [got, first] = parse_table_indices(text);
        QCOMPARE(got, numbers);
        QCOMPARE(first, numbers.first());
    }

    void manyRangesStayBounded() {
        // A pasted wall of wide ranges must not expand without end.
        QStringList parts;
        // The ranges do not overlap: i = 0 gives 1-10000, i = 1 gives 10001-20000. Each is narrow
        // enough to be read alone, so 20 million numbers would come out without a limit on the
        // total.
        for (int i = 0; i < 2000; ++i) {
            parts << QStringLiteral("%1-%2").arg(i * 10000 + 1).arg(i * 10000 + 10000);
        }
        const auto [got, first] = parse_table_indices(parts.join(QLatin1Char(',')));
        QVERIFY(got.size() <= 100000);
        QCOMPARE(first, 1);
        QVERIFY(std::is_sorted(got.begin(), got.end()));
    }
};

std::unique_ptr<QObject> make_table_number_tests() {
    return std::make_unique<TableNumbers>();
}

} // namespace velmora::testing

#include "test_table_numbers.moc"
