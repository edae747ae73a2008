/*
 * Three fixed tables pair the text of a combo entry with its enum value, and two shared templates
 * search them in either direction. An entry's index in its table is its combo position, so the
 * order of the rows is what the user sees and what the lookups count by. Positions from a combo
 * may be out of range and give nullopt, while picture modes and search places are expected to be
 * in their tables.
 */
#include "rule_types_ui.h"

#include <algorithm>

namespace velmora {
namespace {

// Searches from the front and gives the index of the first match, so a value listed twice would
// always give the earlier position. With the rule types, CELL gives 3.
template <typename Choice, typename Value>
std::optional<int> position_in(const std::vector<Choice>& choices, Value Choice::*field,
                               Value value) {
    const auto it = std::find_if(choices.begin(), choices.end(),
                                 [&](const Choice& c) { return c.*field == value; });
    if (it == choices.end()) {
        return std::nullopt;
    }
    return static_cast<int>(it - choices.begin());
}

// The reverse of position_in. A negative position, such as the -1 of a combo with nothing
// selected, is turned away before the cast to an unsigned type. With the eight rule types, 7 gives
// CONTENT_CONTROL and 8 gives nullopt.
template <typename Choice, typename Value>
std::optional<Value> value_at(const std::vector<Choice>& choices, Value Choice::*field,
                              int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= choices.size()) {
        return std::nullopt;
    }
    return choices[static_cast<std::size_t>(position)].*field;
}

} // namespace

// Built on the first call and kept for the life of the program, so references to the table and its
// entries stay valid.
const std::vector<RuleTypeChoice>& rule_type_choices() {
    static const std::vector<RuleTypeChoice> choices = {
        {QStringLiteral("提取关键词后内容"), RuleType::KEYWORD_AFTER},
        {QStringLiteral("提取两个关键词之间"), RuleType::KEYWORD_BETWEEN},
        {QStringLiteral("提取整段"), RuleType::PARAGRAPH},
        {QStringLiteral("提取表格单元格"), RuleType::CELL},
        {QStringLiteral("提取表格整行"), RuleType::ROW},
        {QStringLiteral("提取整个表格"), RuleType::TABLE},
        {QStringLiteral("提取图片"), RuleType::IMAGE},
        {QStringLiteral("提取内容控件"), RuleType::CONTENT_CONTROL},
    };
    return choices;
}

std::optional<int> rule_type_position(RuleType type) {
    return position_in(rule_type_choices(), &RuleTypeChoice::type, type);
}

std::optional<RuleType> rule_type_at(int position) {
    return value_at(rule_type_choices(), &RuleTypeChoice::type, position);
}

const std::vector<PictureModeChoice>& picture_mode_choices() {
    static const std::vector<PictureModeChoice> choices = {
        {QStringLiteral("使用序号"), PictureMode::BY_NUMBER},
        {QStringLiteral("使用表格位置"), PictureMode::BY_POSITION},
    };
    return choices;
}

// A mode added to the enum without a row in the table makes value() throw std::bad_optional_access
// here.
int picture_mode_position(PictureMode mode) {
    // Every mode is in the table.
    return position_in(picture_mode_choices(), &PictureModeChoice::mode, mode).value();
}

std::optional<PictureMode> picture_mode_at(int position) {
    return value_at(picture_mode_choices(), &PictureModeChoice::mode, position);
}

const std::vector<SearchInChoice>& search_in_choices() {
    static const std::vector<SearchInChoice> choices = {
        {QStringLiteral("正文"), SearchIn::BODY},
        {QStringLiteral("页眉页脚"), SearchIn::HEADERS_FOOTERS},
        {QStringLiteral("文本框"), SearchIn::TEXT_BOXES},
        {QStringLiteral("全部"), SearchIn::ALL},
    };
    return choices;
}

// Throws like picture_mode_position when a place has no row, so a position that comes back is
// always a valid index.
int search_in_position(SearchIn place) {
    // Every place is in the table.
    return position_in(search_in_choices(), &SearchInChoice::place, place).value();
}

std::optional<SearchIn> search_in_at(int position) {
    return value_at(search_in_choices(), &SearchInChoice::place, position);
}

// Goes through the position, so the text is the very one in the combo: TEXT_BOXES gives 2, and row
// 2 holds its name. The index needs no check of its own.
QString search_in_text(SearchIn place) {
    return search_in_choices()[static_cast<std::size_t>(search_in_position(place))].combo_text;
}

} // namespace velmora
