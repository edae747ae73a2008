// Rules found from the documents: on generated forms of several layouts every field is found
// with its value on every document and named after its label; small sets show each kind of
// place, the layout a stray document does not share, and what is never proposed.

#include <iostream>

#include "engine_test_util.h"
#include "form_layouts.h"
#include "suggest_rules.h"
#include "suggest_score.h"

using namespace velmora;
using namespace velmora::test;
using testkit::DocxBuilder;
using testkit::FormLayout;

namespace {

// Opens the generated packages in memory and gives each a made-up path. The numbering starts at 1,
// so forms[2] becomes /forms/form_3.docx, the name that the tests of set-aside documents expect.
std::vector<WordDocument> load_forms(const std::vector<testkit::GeneratedForm>& forms) {
    std::vector<WordDocument> documents;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const docx::OpenResult opened = docx::open_docx(forms[i].docx);
        // A failed open is recorded without stopping, and a document is still added, so that index
        // i keeps meaning the same form here and in truths().
        EXPECT_TRUE(opened) << opened.error;
        const QString name = QStringLiteral("form_%1.docx").arg(i + 1);
        documents.emplace_back(FilePath::from_text(QStringLiteral("/forms/") + name),
                               opened.document);
    }
    return documents;
}

// Collects the known fields in the order of the forms. The scorer gets this list beside the
// documents, so both must be built from the same vector after its last insertion.
std::vector<std::vector<testkit::KnownField>>
truths(const std::vector<testkit::GeneratedForm>& forms) {
    std::vector<std::vector<testkit::KnownField>> out;
    for (const testkit::GeneratedForm& form : forms) {
        out.push_back(form.fields);
    }
    return out;
}

// "name TYPE place" for each proposal, to compare at a glance.
std::vector<std::string> proposals(const SuggestOutcome& outcome) {
    std::vector<std::string> out;
    for (const SuggestedRule& s : outcome.rules) {
        // The parts are joined by single spaces, and a name may hold a space itself: 外观 结果 CELL
        // 表格1 第2行 第3列 is the name 外观 结果, then the type, then the place.
        out.push_back((s.rule.name + QLatin1Char(' ') + rule_type_key(s.rule.type) +
                       QLatin1Char(' ') + rule_place_text(s.rule))
                          .toStdString());
    }
    return out;
}

TEST(SuggestRules, EveryFieldOfEveryLayoutWithItsValueAndLabel) {
    testkit::SuggestScore total;
    for (const FormLayout layout : testkit::all_form_layouts()) {
        SCOPED_TRACE(testkit::form_layout_name(layout).toStdString());
        std::vector<testkit::GeneratedForm> forms;
        for (int i = 1; i <= 6; ++i) {
            // Form numbers start at 1, and six differently numbered forms of one layout make up a
            // set.
            forms.push_back(testkit::generated_form(layout, i));
        }
        const std::vector<WordDocument> documents = load_forms(forms);
        const SuggestOutcome outcome = suggest_rules(documents);
        // Forms of a single layout must all agree with each other, so none may be set aside.
        EXPECT_TRUE(outcome.odd.isEmpty());
        const testkit::SuggestScore score =
            testkit::score_suggestions(documents, truths(forms), outcome.rules);
        std::cout << testkit::form_layout_name(layout).toStdString() << ": "
                  << testkit::score_line(score).toStdString() << "\n";
        // Finding every field is required of each layout by itself, so that a weak layout cannot
        // hide behind the totals below.
        EXPECT_EQ(score.found, score.known) << score.faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(score.faults.isEmpty()) << score.faults.join(QLatin1Char('\n')).toStdString();
        total += score;
    }
    std::cout << "all layouts: " << testkit::score_line(total).toStdString() << "\n";
    // Nine tenths in whole numbers, without rounding: of 20 proposals at least 18 must be for
    // known fields. The next line asks the same share of right names, but counted among the known
    // fields only.
    EXPECT_GE(10 * total.proposed_known, 9 * total.proposed);
    EXPECT_GE(10 * total.named, 9 * total.proposed_known);
}

TEST(SuggestRules, ValuesOnTheFirstThreeDocumentsInDocumentOrder) {
    std::vector<testkit::GeneratedForm> forms;
    for (int i = 1; i <= 5; ++i) {
        forms.push_back(testkit::generated_form(FormLayout::EquipmentCheck, i));
    }
    const SuggestOutcome outcome = suggest_rules(load_forms(forms));
    // Stops the test on another count, since the loop below indexes names by rule number.
    ASSERT_EQ(outcome.rules.size(), 7);
    const char* const names[] = {"设备名称", "设备编号", "检查日期", "检查结果",
                                 "现场照片", "检查人",   "复查人"};
    for (int r = 0; r < outcome.rules.size(); ++r) {
        EXPECT_EQ(outcome.rules[r].rule.name, QString::fromUtf8(names[r]));
        // Five documents are given but only three values are kept for each rule, to be shown as
        // examples.
        ASSERT_EQ(outcome.rules[r].first_values.size(), 3);
    }
    // Rule 1 is 设备编号, and value 2 comes from the third document, hence the number ending in 003.
    // This ties the order of the values to the order of the documents.
    EXPECT_EQ(display_text(outcome.rules[1].first_values[2]), QStringLiteral("SB-2024-003"));
    EXPECT_EQ(outcome.loaded, 5);
    EXPECT_EQ(outcome.sampled, 5);
    // All three counters agree here, because every document loads, the default options sample all
    // five and none has another layout.
    EXPECT_EQ(outcome.fitting, 5);
}

// A small set of documents and the lines proposals() must give for it, in that order. An empty
// expected means that no rule may be offered.
struct PlaceCase {
    const char* name;
    std::vector<std::string> bodies; // one document each
    std::vector<std::string> expected;
};

// Makes one paragraph per string. An empty string gives an empty paragraph, which the heading case
// uses to end the text under 验收结论.
std::string paragraphs(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += testkit::paragraph_xml(line);
    }
    return out;
}

// The grid width is taken from the first row, so there must be at least one row. Longer rows after
// it would not widen the grid.
std::string table(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& row : rows) {
        std::string cells;
        for (const std::string& text : row) {
            cells += tc(text);
        }
        out += tr(cells);
    }
    return tbl(static_cast<int>(rows.front().size()), out);
}

TEST(SuggestRules, EachKindOfPlaceGivesTheRuleThatTakesJustItsValue) {
    // Rules come from what differs between the documents. In only_the_second_value_varies 检查人 is
    // 张三 in both, so only 复查人 is offered. A value followed by another label needs KEYWORD_BETWEEN,
    // and the last one on the line takes KEYWORD_AFTER. In the 备注 case the first document has no
    // value, so the label on the next line has to end it. In the 材料明细 case the tables have two and
    // three rows, so no fixed cell would cover the list and the whole table is taken.
    const PlaceCase cases[] = {
        {"two_values_on_one_line",
         {paragraphs({"检查人：张三    复查人：李四"}),
          paragraphs({"检查人：王五    复查人：赵六"})},
         {"检查人 KEYWORD_BETWEEN “检查人：”与“复查人：”之间",
          "复查人 KEYWORD_AFTER “复查人：”之后"}},
        {"only_the_second_value_varies",
         {paragraphs({"检查人：张三  复查人：李四"}), paragraphs({"检查人：张三  复查人：赵六"})},
         {"复查人 KEYWORD_AFTER “复查人：”之后"}},
        {"a_colon_inside_the_value_starts_no_label",
         {paragraphs({"会议时间：5月1日 14:30"}), paragraphs({"会议时间：6月2日 09:00"})},
         {"会议时间 KEYWORD_AFTER “会议时间：”之后"}},
        {"other_colons",
         {paragraphs({"地点﹕甲", "编号:A-1", "型号∶X"}),
          paragraphs({"地点﹕乙", "编号:B-2", "型号∶Y"})},
         {"地点 KEYWORD_AFTER “地点﹕”之后", "编号 KEYWORD_AFTER “编号:”之后",
          "型号 KEYWORD_AFTER “型号∶”之后"}},
        {"an_empty_value_is_ended_by_the_next_label",
         {paragraphs({"备注：", "验收人：甲"}), paragraphs({"备注：有", "验收人：乙"}),
          paragraphs({"备注：无", "验收人：丙"})},
         {"备注 KEYWORD_BETWEEN “备注：”与“验收人：”之间", "验收人 KEYWORD_AFTER “验收人：”之后"}},
        {"paragraphs_under_a_heading",
         {paragraphs({"验收结论：", "合格。", "", "二、质量评估", "良好"}),
          paragraphs({"验收结论：", "不合格。", "需整改。", "", "二、质量评估", "一般"})},
         {"验收结论 PARAGRAPH “验收结论：”之下", "质量评估 PARAGRAPH “二、质量评估”之下"}},
        {"a_sentence_is_no_label",
         {paragraphs({"根据规范。说明：甲"}), paragraphs({"根据规范。说明：乙"})},
         {}},
        {"left_label_and_header_row",
         {table({{"工程名称：", "甲"}}) + table({{"姓名", "成绩"}, {"张三", "90"}}),
          table({{"工程名称：", "乙"}}) + table({{"姓名", "成绩"}, {"李四", "80"}})},
         {"工程名称 CELL 表格1 第1行 第2列", "姓名 CELL 表格2 第2行 第1列",
          "成绩 CELL 表格2 第2行 第2列"}},
        {"a_grid_names_a_cell_by_its_row_and_column",
         {table({{"项目", "标准", "结果"}, {"外观", "≤5mm", "合格"}}),
          table({{"项目", "标准", "结果"}, {"外观", "≤5mm", "不合格"}})},
         {"外观 结果 CELL 表格1 第2行 第3列"}},
        {"a_labelled_cell_gives_its_value_alone",
         {table({{"检查人：张三", "日期"}}), table({{"检查人：李四", "日期"}})},
         {"检查人 KEYWORD_AFTER “检查人：”之后"}},
        {"a_cell_without_a_label", {table({{"甲", "乙"}}), table({{"丙", "丁"}})}, {}},
        {"a_list_table_is_named_after_the_line_before_it",
         {paragraphs({"材料明细："}) + table({{"名称", "数量"}, {"钢筋", "1"}}),
          paragraphs({"材料明细："}) + table({{"名称", "数量"}, {"水泥", "2"}, {"砂石", "3"}})},
         {"材料明细 TABLE 表格1"}},
        {"a_repeated_name_is_numbered",
         {table({{"日期", "1日"}}) + paragraphs({"日期：5月"}),
          table({{"日期", "2日"}}) + paragraphs({"日期：6月"})},
         {"日期 CELL 表格1 第1行 第2列", "日期 (2) KEYWORD_AFTER “日期：”之后"}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WordDocument> documents;
        for (const std::string& body : c.bodies) {
            // Each body becomes a document of its own, since a single one would give suggest_rules
            // nothing to compare.
            documents.push_back(load(DocxBuilder().xml(body)));
        }
        // Compares the whole list, so an extra proposal or another order fails as well as a
        // missing one.
        EXPECT_EQ(proposals(suggest_rules(documents)), c.expected);
    }
}

// A proposal is evaluated before it is offered: a label that an earlier line also holds would
// make its rule give that line's text, and no rule is offered for it.
TEST(SuggestRules, ARuleThatWouldTakeAnotherLineIsNotOffered) {
    std::vector<WordDocument> documents;
    for (const char* value : {"一号楼", "二号楼", "三号楼"}) {
        // The keyword 工程名称： first occurs inside the line of instructions, so a rule for it would
        // give 须与合同一致 in all three documents instead of 一号楼, 二号楼 and 三号楼. The first line is the
        // same everywhere and offers no value of its own.
        documents.push_back(load(DocxBuilder().paragraphs(
            {"填写说明：工程名称：须与合同一致", std::string("工程名称：") + value})));
    }
    EXPECT_TRUE(proposals(suggest_rules(documents)).empty());
}

TEST(SuggestRules, ADocumentOfAnotherLayoutIsSetAsideAndNamed) {
    std::vector<testkit::GeneratedForm> forms;
    for (int i = 1; i <= 5; ++i) {
        forms.push_back(testkit::generated_form(FormLayout::EquipmentCheck, i));
    }
    // Among the checks: a meeting's minutes, a check of a like form that asks for two other
    // things, and a check with a table more at the end (which would shift every table number).
    forms.insert(forms.begin() + 2, testkit::generated_form(FormLayout::MeetingMinutes, 1));
    // The minutes now stand at index 2, as form_3. Their fields are cleared because they belong to
    // another layout, and the scorer would otherwise expect the rules to find them.
    forms[2].fields.clear();
    // Builds a form close to the equipment check. The second and fifth labels can be replaced, and
    // more is appended after the last paragraph. Its list of known fields is empty, so it adds
    // nothing to find to the score.
    const auto check = [&](const char* second, const char* fifth, const std::string& more) {
        return testkit::GeneratedForm{
            DocxBuilder()
                .xml(testkit::paragraph_xml("设备检查记录表") +
                     table({{"设备名称", "甲"},
                            {second, "乙"},
                            {"检查依据", "GB 50300-2013"},
                            {"检查日期", "丙"},
                            {fifth, "合格"},
                            {"现场照片", ""}}) +
                     paragraphs({"检查人：丁    复查人：戊", "备注：本表一式两份。"}) + more)
                .build(),
            {}};
    };
    // After the first insertion there are six forms, so index 4 makes this one form_5. Seven of
    // its labels match the checks, but 设备型号 and 检查部位 stand where they have 设备编号 and 检查结果.
    forms.insert(forms.begin() + 4, check("设备型号", "检查部位", {}));
    // This one keeps both original labels and differs only by the table at its end. It comes
    // eighth, as form_8, and must be set aside for its table count alone.
    forms.push_back(check("设备编号", "检查结果", table({{"附表"}})));
    const std::vector<WordDocument> documents = load_forms(forms);

    const SuggestOutcome outcome = suggest_rules(documents);
    // Entries follow the order of the documents, which the indexed checks below rely on.
    ASSERT_EQ(outcome.odd.size(), 3);
    EXPECT_EQ(outcome.odd[0].path, QStringLiteral("/forms/form_3.docx"));
    EXPECT_EQ(outcome.odd[0].reason, QStringLiteral("格式与多数文档不同"));
    EXPECT_EQ(outcome.odd[1].path, QStringLiteral("/forms/form_5.docx"));
    EXPECT_EQ(outcome.odd[1].reason, QStringLiteral("格式与多数文档不同"));
    EXPECT_EQ(outcome.odd[2].path, QStringLiteral("/forms/form_8.docx"));
    EXPECT_EQ(outcome.odd[2].reason, QStringLiteral("表格数为 2，多数文档为 1"));
    // Eight documents less the three set aside.
    EXPECT_EQ(outcome.fitting, 5);
    const testkit::SuggestScore score =
        testkit::score_suggestions(documents, truths(forms), outcome.rules);
    // The odd documents must not spoil the rules: every field of the five regular forms is still
    // found.
    EXPECT_EQ(score.found, score.known);
    EXPECT_TRUE(score.faults.isEmpty()) << score.faults.join(QLatin1Char('\n')).toStdString();
}

TEST(SuggestRules, TwoLoadedDocumentsAreNeeded) {
    const WordDocument one = load(DocxBuilder().paragraph("工程名称：甲"));
    // Neither an empty set nor a single document has anything to compare. Both give no rules
    // without an error, and the count of sampled documents stays at 0.
    for (const std::vector<WordDocument>& documents :
         {std::vector<WordDocument>{}, std::vector<WordDocument>{one}}) {
        const SuggestOutcome outcome = suggest_rules(documents);
        EXPECT_TRUE(outcome.rules.isEmpty());
        EXPECT_EQ(outcome.sampled, 0);
    }
    EXPECT_EQ(suggest_needs_two_text(), QStringLiteral("至少需要两份同一格式的文档"));
}

TEST(SuggestRules, ASampleSpreadOverTheSetWithProgressAndCancel) {
    std::vector<testkit::GeneratedForm> forms;
    for (int i = 1; i <= 9; ++i) {
        forms.push_back(testkit::generated_form(FormLayout::ProjectAcceptance, i));
    }
    const std::vector<WordDocument> documents = load_forms(forms);
    SuggestOptions options;
    // Three of the nine documents are compared, which leaves six to show below that the rules hold
    // beyond the sample.
    options.sample_limit = 3;
    std::vector<std::pair<int, int>> steps;
    // Records each report in a local vector by reference, so steps must outlive every call that
    // uses this callback.
    options.on_progress = [&](int done, int total) { steps.emplace_back(done, total); };
    const SuggestOutcome outcome = suggest_rules(documents, options);
    EXPECT_EQ(outcome.sampled, 3);
    // Three sampled documents give six steps, two for each, and the last report reaches the total.
    // The total thus follows the sample and not the nine documents.
    EXPECT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps.back(), std::make_pair(6, 6));
    EXPECT_FALSE(outcome.rules.isEmpty());
    // The rules hold on the documents left out of the sample too.
    const testkit::SuggestScore score =
        testkit::score_suggestions(documents, truths(forms), outcome.rules);
    EXPECT_EQ(score.found, score.known) << score.faults.join(QLatin1Char('\n')).toStdString();

    tasks::CancelToken cancel;
    // The options keep only a pointer, so the token must live until the second call returns.
    options.cancel = &cancel;
    // Cancels from inside the progress callback at step 4 of 6, when the work is past its middle.
    // Replacing the callback also leaves steps untouched by the second run.
    options.on_progress = [&](int done, int) {
        if (done == 4) {
            cancel.cancel();
        }
    };
    const SuggestOutcome stopped = suggest_rules(documents, options);
    EXPECT_TRUE(stopped.cancelled);
    // A cancelled run hands back no partial list, even though some of its steps were done.
    EXPECT_TRUE(stopped.rules.isEmpty());
}

} // namespace
