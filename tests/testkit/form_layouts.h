#pragma once
// Filled-in forms of several layouts, each document with the truth of its fields: the name a
// person would give each field (its label) and what a rule for it must give in that document.
// For the tests and the benchmark of the rules found from the documents.

#include <string>
#include <vector>

#include <QString>

namespace velmora::testkit {

struct KnownField {
    enum class Kind { Text, Table, Picture };
    QString name;
    Kind kind = Kind::Text;
    QString text;        // Text: the value
    int rows = 0;        // Table: its number of rows
    std::string picture; // Picture: its bytes
};

struct GeneratedForm {
    std::string docx;
    // In the same order in every document of a layout; nothing of what all documents share.
    std::vector<KnownField> fields;
};

enum class FormLayout {
    EquipmentCheck,    // label|value table with a picture cell; two values on one line
    ProjectAcceptance, // label|value|label|value table; a header field; paragraphs under a heading
    MaterialList,      // a list table whose length varies; a value empty in some documents
    MeetingMinutes,    // labelled paragraphs with several kinds of colon; a picture in the body
    Application,       // content controls, a legacy form field, a text box and a footer field
    HiddenWorks,       // merged cells: values spanning columns, a label spanning rows
};

const std::vector<FormLayout>& all_form_layouts();
QString form_layout_name(FormLayout layout);

// Document `index` (from 1) of a layout: the values differ by index, the layout does not.
GeneratedForm generated_form(FormLayout layout, int index);

} // namespace velmora::testkit
