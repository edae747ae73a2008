#include "placeholders.h"

#include <limits>

namespace velmora {
namespace {

QString marker() {
    return QStringLiteral("段落_");
}

} // namespace

QStringList find_placeholders(const QString& text) {
    QStringList names;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (text.at(i) == QLatin1Char('[')) {
            const int close = text.indexOf(QLatin1Char(']'), i + 1);
            if (close > i + 1) {
                names << text.mid(i + 1, close - i - 1);
                i = close + 1;
                continue;
            }
        }
        ++i;
    }
    return names;
}

bool is_image_placeholder(const QString& placeholder) {
    static const char16_t* const kImageWords[] = {u"图片",  u"照片", u"效果图", u"image",
                                                  u"photo", u"pic",  u"img"};
    const QString lower = placeholder.toLower();
    for (const char16_t* word : kImageWords) {
        if (lower.contains(QString::fromUtf16(word))) {
            return true;
        }
    }
    return false;
}

QString paragraph_marker(int index) {
    return marker() + QString::number(index);
}

bool names_paragraph(const QString& keyword) {
    return keyword.contains(marker());
}

std::optional<int> paragraph_number(const QString& keyword) {
    const QString m = marker();
    const int at = keyword.indexOf(m);
    if (at < 0) {
        return std::nullopt;
    }
    const int begin = at + m.size();
    int end = keyword.indexOf(QLatin1Char('_'), begin);
    if (end < 0) {
        end = keyword.size();
    }
    if (end == begin) {
        return std::nullopt;
    }
    long long n = 0;
    for (int i = begin; i < end; ++i) {
        const QChar c = keyword.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        n = n * 10 + (c.unicode() - u'0');
        if (n > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int>(n);
}

} // namespace velmora
