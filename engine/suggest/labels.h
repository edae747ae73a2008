#pragma once
// Labels as forms write them: "工程名称：一号楼", "检查人：张三    复查人：李四", a label cell, a
// heading above a paragraph; and the rule names made from them.

#include <optional>

#include <QList>
#include <QString>

namespace velmora::suggest {

// One "label：value" of a line. `keyword` is the label with the colon as written, what a keyword
// rule searches for; `value` is trimmed.
struct Segment {
    QString label;
    QString keyword;
    QString value;
};

// Whether a character ends a label: ":" "：" and the other colons forms use ("﹕" "︓" "∶" "︰").
bool is_colon(QChar c);

// Whether a constant text can name a field: short, with a letter in it, not a sentence.
bool is_label_like(const QString& text);

// The label before the first colon of a trimmed line, and everything after it as the value;
// nothing when the line does not start with a label.
std::optional<Segment> first_segment(const QString& line);

// Every "label：value" of a line, a new label starting after white space ("检查人：张三  复查人：
// 李四" gives two); one segment when only the first colon starts a label, none without a label.
QList<Segment> segments(const QString& line);

// A rule name from a label or heading: without its colon, white space and a leading number
// ("二、" "1." "（一）"); the text itself when nothing would be left.
QString name_from_label(const QString& label);

} // namespace velmora::suggest
