#include "natural_order.h"

#include <QVector>

namespace velmora {
namespace {

bool is_digit(uint c) {
    return c >= '0' && c <= '9';
}

// Code points, so that a character beyond the BMP compares as one, in code point order.
QVector<uint> folded(const QString& s) {
    return s.toCaseFolded().toUcs4();
}

} // namespace

int natural_compare(const QString& a, const QString& b) {
    const QVector<uint> x = folded(a);
    const QVector<uint> y = folded(b);
    int i = 0;
    int j = 0;
    while (i < x.size() && j < y.size()) {
        if (is_digit(x[i]) && is_digit(y[j])) {
            // Digit runs by value: leading zeros skipped, then the longer run is the larger
            // number, then the first digit that differs decides. No conversion, so that runs
            // longer than any integer compare too.
            int si = i;
            int sj = j;
            while (si < x.size() && x[si] == '0') {
                ++si;
            }
            while (sj < y.size() && y[sj] == '0') {
                ++sj;
            }
            int ei = si;
            int ej = sj;
            while (ei < x.size() && is_digit(x[ei])) {
                ++ei;
            }
            while (ej < y.size() && is_digit(y[ej])) {
                ++ej;
            }
            if (ei - si != ej - sj) {
                return (ei - si) < (ej - sj) ? -1 : 1;
            }
            for (int k = 0; k < ei - si; ++k) {
                if (x[si + k] != y[sj + k]) {
                    return x[si + k] < y[sj + k] ? -1 : 1;
                }
            }
            i = ei;
            j = ej;
            continue;
        }
        if (x[i] != y[j]) {
            return x[i] < y[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < x.size() || j < y.size()) {
        return i < x.size() ? 1 : -1;
    }
    // Equal but for case or leading zeros: the plain code points decide.
    const QVector<uint> p = a.toUcs4();
    const QVector<uint> q = b.toUcs4();
    if (p == q) {
        return 0;
    }
    return p < q ? -1 : 1;
}

} // namespace velmora
