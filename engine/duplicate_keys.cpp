#include "duplicate_keys.h"

#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace velmora {
namespace {

struct Frame {
    bool object = false;
    bool rules = false; // the top-level object's "rules" array
    int rule = -1;      // the rule this frame lies in
    int element = 0;    // arrays: the position of the element being read
    bool key_next = true;
    QString last_key;
    QSet<QString> keys;
};

// A key as Qt reads it: plain ASCII as it is, anything else (escapes, other characters) through
// Qt's own reader, so that two keys are equal exactly when Qt takes them for one.
QString decode_key(const QByteArray& quoted) {
    bool plain = true;
    for (const char c : quoted) {
        plain = plain && c != '\\' && static_cast<unsigned char>(c) < 0x80;
    }
    if (plain) {
        return QString::fromLatin1(quoted.mid(1, quoted.size() - 2));
    }
    return QJsonDocument::fromJson('[' + quoted + ']').array().at(0).toString();
}

// The end of the string that starts at `at` (a quote), just past its closing quote.
int string_end(const QByteArray& json, int at) {
    int i = at + 1;
    while (i < json.size() && json.at(i) != '"') {
        i += json.at(i) == '\\' ? 2 : 1;
    }
    return i < json.size() ? i + 1 : json.size();
}

} // namespace

std::optional<DuplicateKey> find_duplicate_key(const QByteArray& json) {
    std::vector<Frame> stack; // no recursion: nesting depth costs no stack
    for (int i = 0; i < json.size();) {
        const char c = json.at(i);
        Frame* top = stack.empty() ? nullptr : &stack.back();
        if (c == '{' || c == '[') {
            Frame frame;
            frame.object = c == '{';
            if (top) {
                frame.rule = top->rules ? top->element : top->rule;
                frame.rules = !frame.object && stack.size() == 1 && top->object &&
                              top->last_key == QLatin1String("rules");
            }
            stack.push_back(std::move(frame));
            ++i;
        } else if (c == '}' || c == ']') {
            if (top) {
                stack.pop_back();
            }
            ++i;
        } else if (c == ',') {
            if (top && top->object) {
                top->key_next = true;
            } else if (top) {
                ++top->element;
            }
            ++i;
        } else if (c == '"') {
            const int end = string_end(json, i);
            if (top && top->object && top->key_next) {
                const QString key = decode_key(json.mid(i, end - i));
                if (top->keys.contains(key)) {
                    return DuplicateKey{key, top->rule};
                }
                top->keys.insert(key);
                top->last_key = key;
                top->key_next = false;
            }
            i = end;
        } else {
            ++i; // white space, ':', numbers, true, false, null
        }
    }
    return std::nullopt;
}

} // namespace velmora
