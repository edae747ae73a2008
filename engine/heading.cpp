#include "heading.h"

#include "text_util.h"

namespace velmora {
namespace {

constexpr int kHeadingMaxLength = 20; // a heading is shorter than this, in code points

const std::u16string_view kHeadingPrefixes[] = {u"一、", u"二、", u"三、", u"四、", u"五、",
                                                u"1.",   u"2.",   u"3.",   u"（"};

} // namespace

bool is_heading(std::u16string_view trimmed) {
    if (text::code_point_count(trimmed) >= kHeadingMaxLength) {
        return false;
    }
    for (const std::u16string_view prefix : kHeadingPrefixes) {
        if (trimmed.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    return !trimmed.empty() && trimmed.back() == u'\uFF1A';
}

} // namespace velmora
