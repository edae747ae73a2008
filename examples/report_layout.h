#pragma once
// The layout of the sample acceptance reports: one function writes both the filled documents
// and the template, so that every placeholder stands exactly where the documents hold a value.

#include <string>
#include <vector>

namespace velmora::examples {

struct QualityRow {
    std::string part;   // 分部工程
    std::string rating; // 评定等级
    std::string inspector;
};

// The values of one report; for the template each value is its [placeholder].
struct Report {
    std::string project;    // 工程名称
    std::string date;       // 验收日期, e.g. 2024年5月6日至5月8日
    std::string owner;      // 建设单位
    std::string contractor; // 施工单位
    std::string supervisor; // 监理单位
    std::string remark;     // 备注, in a cell spanning three columns
    std::vector<QualityRow> quality;
    std::string conclusion; // the paragraph under 验收结论
    std::string leader;     // 验收组长
    // The site photo in the form's merged cell; without one, `photo_text` stands there.
    std::string photo_png;
    std::string photo_text;
};

// The .docx bytes of one report.
std::string report_docx(const Report& report);

} // namespace velmora::examples
