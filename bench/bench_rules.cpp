/*
 * Builds a fixed rule list in code: a small helper sets name and type, then each rule gets only
 * the fields that its kind of lookup needs.
 */
#include "bench_rules.h"

namespace velmora::bench {

QList<ExtractRule> eight_rules() {
    auto make = [](const char* name, RuleType type) {
        // Fields set neither here nor below keep ExtractRule's defaults, such as the table of the
        // cell rule, so changing a default can change what is measured.
        ExtractRule r;
        r.name = QString::fromUtf8(name);
        r.type = type;
        return r;
    };
    ExtractRule after = make("工程名称", RuleType::KEYWORD_AFTER);
    after.keyword = QStringLiteral("工程名称");
    ExtractRule between = make("项目", RuleType::KEYWORD_BETWEEN);
    between.keyword = QStringLiteral("项目名称");
    between.keyword2 = QStringLiteral("项目描述");
    ExtractRule paragraph = make("验收结论", RuleType::PARAGRAPH);
    paragraph.keyword = QStringLiteral("验收结论");
    ExtractRule cell = make("施工单位", RuleType::CELL);
    cell.row = 2;
    cell.column = 2;
    ExtractRule row = make("主体结构", RuleType::ROW);
    row.table_index = 2;
    row.row = 3;
    ExtractRule tables = make("两表", RuleType::TABLE);
    tables.table_indices = QList<int>{1, 2};
    ExtractRule cell_picture = make("现场照片", RuleType::IMAGE);
    cell_picture.column = 4;
    ExtractRule ordinal_picture = make("第二张图", RuleType::IMAGE);
    ordinal_picture.table_index = 0;
    // Counts from 0, so 1 is the second picture, as the rule's name says.
    ordinal_picture.image_index = 1;
    return {after, between, paragraph, cell, row, tables, cell_picture, ordinal_picture};
}

} // namespace velmora::bench
