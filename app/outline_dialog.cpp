/*
 * Shows the outline of a document as clickable lists and table grids, and turns a click into a
 * rule for extracting what was clicked. The constructor takes the outline over first and then
 * builds the widgets from it. The widgets hold positions in that outline, so a click handler looks
 * its entry up again and passes it to one of the outline rule functions. The resulting rule ends
 * in choose(), which describes it in the hint line and emits rule_chosen. The outline has to stay
 * unchanged once the widgets exist, because list rows, grid indexes and a captured reference all
 * point into it.
 */
#include "outline_dialog.h"

#include <algorithm>

#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "outline_rules.h"
#include "rule_types_ui.h"
#include "text_util.h"

namespace velmora {
namespace {

// How much of a text the views show; the whole text is in the tooltip.
constexpr int kParagraphChars = 48;
constexpr int kCellChars = 30;
constexpr int kMinColumnWidth = 44;
// A grid taller than this scrolls inside itself, so that the next table stays in reach.
constexpr int kMaxGridHeight = 420;
constexpr int kMaxRowHeight = 64;
// Narrower than this, a grid of four columns no longer reads.
constexpr int kMinWidth = 760;

// Both roles hold zero-based indexes, into table.rows and into that row's cells, not the numbers
// shown to the user. Only items made for a listed cell carry them; the grey filler items have
// neither, which is how a click tells the two apart.
constexpr int kRowRole = Qt::UserRole;
constexpr int kCellRole = Qt::UserRole + 1;

const QColor kPictureCell(0xFF, 0xF4, 0xD6);
const QColor kNoCell(0xEE, 0xEE, 0xEE);
const QColor kHeading(0x2E, 0x86, 0xAB);

QString shown(const QString& text, int max) {
    return text::shortened(text, max);
}

// Pictures 2 and 3 give "［图片 2, 3］".
QString pictures_note(const QList<int>& pictures) {
    QStringList numbers;
    for (const int p : pictures) {
        numbers << QString::number(p);
    }
    return QStringLiteral("［图片 %1］").arg(numbers.join(QStringLiteral(", ")));
}

// The grid column count: the table's grid, or more where a row lists more positions.
int grid_columns(const OutlineTable& table) {
    // Only the last cell of a row is looked at, which relies on the cells being listed from left
    // to right. With a grid of 3 columns and a last cell at column 3 spanning 2, the result is 3 +
    // 2 - 1 = 4. Without the extra column that cell would reach past the edge of the grid.
    int columns = table.columns;
    for (const OutlineRow& row : table.rows) {
        if (!row.cells.isEmpty()) {
            const OutlineCell& last = row.cells.last();
            columns = std::max(columns, last.column + last.span - 1);
        }
    }
    return columns;
}

// The rows below `row` that a vertical merge starting at its `cell` covers, plus its own.
int row_span(const OutlineTable& table, int row, const OutlineCell& cell) {
    // Counts downwards until a row has no continuing cell that starts in the same column. If the
    // two rows below continue the cell and the third does not, the result is 3. A cell that is not
    // merged gives 1.
    int span = 1;
    for (int r = row + 1; r < table.rows.size(); ++r) {
        bool continues = false;
        for (const OutlineCell& c : table.rows.at(r).cells) {
            if (c.column == cell.column && c.continues_above) {
                continues = true;
            }
        }
        if (!continues) {
            break;
        }
        ++span;
    }
    return span;
}

// A grid as tall as its rows, up to the limit past which it scrolls. A row is at most a few
// lines high: a cell merged down several rows would otherwise make its first row as tall as
// all of them.
void fit_height(QTableWidget* grid) {
    // The natural heights must be computed first: the cap in the loop then shortens only the rows
    // that came out too tall, and lower rows keep their height.
    grid->resizeRowsToContents();
    int height = grid->horizontalHeader()->height() + 2 * grid->frameWidth();
    for (int r = 0; r < grid->rowCount(); ++r) {
        grid->setRowHeight(r, std::min(grid->rowHeight(r), kMaxRowHeight));
        height += grid->rowHeight(r);
    }
    // A horizontal scroll bar takes its height from the rows, so room is added for it when the
    // columns do not fit the width. Otherwise the last row would be partly hidden and the grid
    // would scroll vertically for no reason.
    if (grid->horizontalScrollBar()->maximum() > 0) {
        height += grid->horizontalScrollBar()->sizeHint().height();
    }
    grid->setFixedHeight(std::min(height, kMaxGridHeight));
}

// Builds up to three parts: the position with the number of columns spanned, the picture numbers
// on the next line, then the full text after a blank line. The position uses the row's own number,
// not its index in the grid.
QString cell_tooltip(const OutlineTable& table, const OutlineRow& row, const OutlineCell& cell) {
    QString place = position_text({table.index, row.row, cell.column});
    if (cell.span > 1) {
        place += QStringLiteral("（跨%1列）").arg(cell.span);
    }
    QString tip = place;
    if (!cell.pictures.isEmpty()) {
        tip += QStringLiteral("\n") + pictures_note(cell.pictures);
    }
    if (!cell.text.isEmpty()) {
        tip += QStringLiteral("\n\n") + cell.text;
    }
    return tip;
}

// A titled list of a few lines, as high as its lines (up to six, then it scrolls).
QWidget* list_group(const QString& title, QListWidget* list, const QStringList& lines,
                    const QStringList& tooltips) {
    auto* group = new QGroupBox(QStringLiteral("%1 (%2)").arg(title).arg(lines.size()));
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    for (int i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(lines.at(i));
        // value() gives an empty string past the end, so a tooltip list shorter than the lines is
        // harmless.
        item->setToolTip(tooltips.value(i));
        list->addItem(item);
    }
    // Three lines give 3 * 24 + 8 = 80 pixels, and ten lines stop at 6 * 24 + 8 = 152. An empty
    // list still gets the height of one line, 32.
    list->setFixedHeight(std::clamp(static_cast<int>(lines.size()), 1, 6) * 24 + 8);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(list);
    return group;
}

// Names the target of a rule for the hint line. An image rule has two forms: with a column it
// points at a table cell, without one at a picture by its number. Rule types without a case of
// their own are described by their label and keyword.
QString rule_summary(const ExtractRule& rule) {
    switch (rule.type) {
    case RuleType::CELL:
        return QStringLiteral("单元格 ") +
               position_text({rule.table_index, rule.row, rule.column.value_or(0)});
    case RuleType::ROW:
        return QStringLiteral("整行 表格%1 第%2行").arg(rule.table_index).arg(rule.row);
    case RuleType::TABLE:
        return QStringLiteral("整表 表格%1").arg(rule.table_index);
    case RuleType::IMAGE:
        return rule.column ? QStringLiteral("图片 ") +
                                 position_text({rule.table_index, rule.row, *rule.column})
                           : QStringLiteral("图片 序号%1").arg(rule.image_index.value_or(0));
    default:
        return QStringLiteral("%1「%2」").arg(rule_type_label(rule.type), rule.keyword);
    }
}

} // namespace

// The dialog keeps its own outline for as long as it lives, since the click handlers read it long
// after construction. The panels are built before hint_label_ exists; that works because only
// click handlers write to the label, so building a panel must not call choose().
OutlineDialog::OutlineDialog(DocumentOutline outline, QWidget* parent)
    : QDialog(parent)
    , outline_(std::move(outline)) {
    setWindowTitle(QStringLiteral("文档结构 - %1").arg(outline_.file));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(QStringLiteral(
        "点击段落、单元格、行号、表格标题、图片或控件，规则编辑器中即填好提取它的规则；"
        "确认规则名称后点击“+ 新建规则”。"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(create_paragraphs());
    splitter->addWidget(create_tables());
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 5);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    hint_label_ = new QLabel;
    hint_label_->setObjectName(QStringLiteral("hint"));
    hint_label_->setWordWrap(true);
    auto* close = new QPushButton(QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    bottom->addWidget(hint_label_, 1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    place_from(0);
}

// Places the dialog against the right edge of the screen, starting just right of `left` where
// there is room. On an area 1920 wide, right() is 1919: a `left` of 1000 gives a width of 919
// starting at 1001, while a `left` of 1400 leaves only 519, so the minimum of 760 applies and the
// dialog starts at 1160, covering part of what lies left of 1400.
void OutlineDialog::place_from(int left) {
    const QWidget* anchor = parentWidget() ? parentWidget() : this;
    const QScreen* screen = anchor->screen();
    // The fixed size stands in when no screen is known, so the arithmetic below still has an area
    // to work with.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const int width =
        std::max(std::min(kMinWidth, area.width()), area.right() - std::max(left, area.left()));
    // Nine tenths of the height, centred: on an area 1080 high that is 972, with 54 left above and
    // below.
    const int height = area.height() * 9 / 10;
    setGeometry(area.right() - width + 1, area.top() + (area.height() - height) / 2, width, height);
}

QWidget* OutlineDialog::create_paragraphs() {
    auto* group = new QGroupBox(QStringLiteral("段落 (%1)").arg(outline_.paragraphs.size()));
    auto* layout = new QVBoxLayout(group);
    paragraph_list_ = new QListWidget;
    paragraph_list_->setObjectName(QStringLiteral("paragraphs"));
    paragraph_list_->setTextElideMode(Qt::ElideRight);
    paragraph_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const OutlineParagraph& p : outline_.paragraphs) {
        // The text is inserted last, so a "%1" or "%2" inside a paragraph is shown as it is and
        // not taken for a placeholder.
        auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(p.index).arg(
            p.text.isEmpty() ? QStringLiteral("（空）") : shown(p.text, kParagraphChars)));
        if (p.text.isEmpty()) {
            item->setForeground(Qt::gray);
        }
        // Comes after the grey for empty text, so an empty heading ends up in the heading colour.
        if (p.heading) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setForeground(kHeading);
        }
        item->setToolTip(p.text);
        paragraph_list_->addItem(item);
    }
    // The list has one item per paragraph in the same order, so the list row is the index into
    // outline_.paragraphs. The number shown in the item is the paragraph's own index and is not
    // used for the lookup. Sorting or filtering the list would break this.
    connect(paragraph_list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { on_paragraph_clicked(paragraph_list_->row(item)); });
    layout->addWidget(paragraph_list_);
    return group;
}

QWidget* OutlineDialog::create_tables() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    if (outline_.tables.isEmpty()) {
        layout->addWidget(new QLabel(QStringLiteral("文档中没有表格")));
    }
    // The order matters: create_table() appends its grid to table_grids_, and on_cell_clicked()
    // uses the same index for the grid and for the outline's table.
    for (int t = 0; t < outline_.tables.size(); ++t) {
        layout->addWidget(create_table(t));
    }
    layout->addWidget(create_pictures());
    layout->addWidget(create_controls());
    layout->addWidget(create_story(QStringLiteral("页眉页脚"), outline_.headers_footers,
                                   SearchIn::HEADERS_FOOTERS, "headers_footers"));
    layout->addWidget(create_story(QStringLiteral("文本框"), outline_.text_boxes,
                                   SearchIn::TEXT_BOXES, "text_boxes"));
    layout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

QWidget* OutlineDialog::create_table(int index) {
    const OutlineTable& table = outline_.tables.at(index);
    auto* box = new QWidget;
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 6, 0, 6);

    auto* title = new QPushButton(QStringLiteral("表格 %1 · %2 行 × %3 列")
                                      .arg(table.index)
                                      .arg(table.rows.size())
                                      .arg(table.columns));
    title->setObjectName(QStringLiteral("table_title_%1").arg(table.index));
    title->setToolTip(QStringLiteral("点击提取整个表格"));
    title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Captures the index, not the local reference, and looks the table up in the outline at the
    // time of the click.
    connect(title, &QPushButton::clicked, this,
            [this, index] { choose(outline_table_rule(outline_.tables.at(index))); });
    layout->addWidget(title);

    const int columns = grid_columns(table);
    auto* grid = new QTableWidget(table.rows.size(), columns);
    grid->setObjectName(QStringLiteral("table_%1").arg(table.index));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAutoScroll(false); // a click does not scroll the grid under the pointer
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(true);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The columns share the width; a grid of many narrow columns scrolls sideways instead.
    grid->horizontalHeader()->setMinimumSectionSize(kMinColumnWidth);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QStringList column_numbers;
    for (int c = 1; c <= columns; ++c) {
        column_numbers << QString::number(c);
    }
    grid->setHorizontalHeaderLabels(column_numbers);
    for (int r = 0; r < table.rows.size(); ++r) {
        // The header shows the row number the outline gives, while the click handler below
        // receives the zero-based grid row. The two need not differ by exactly one.
        auto* header = new QTableWidgetItem(QString::number(table.rows.at(r).row));
        header->setToolTip(QStringLiteral("点击提取第%1行整行").arg(table.rows.at(r).row));
        grid->setVerticalHeaderItem(r, header);
        // Every position gets a disabled filler first, and the second pass replaces those where a
        // cell starts. The grid owns its items and deletes a filler when another item is set in
        // its place. Fillers under a merged cell stay, covered by its span.
        for (int c = 0; c < columns; ++c) {
            auto* empty = new QTableWidgetItem;
            empty->setFlags(Qt::NoItemFlags);
            empty->setBackground(kNoCell);
            grid->setItem(r, c, empty); // a grid position this row lists nothing at
        }
    }
    for (int r = 0; r < table.rows.size(); ++r) {
        const OutlineRow& row = table.rows.at(r);
        for (int i = 0; i < row.cells.size(); ++i) {
            const OutlineCell& cell = row.cells.at(i);
            if (cell.continues_above) {
                continue; // drawn by the merged cell above
            }
            // Line breaks as spaces: the grid shows the start of a text, the tooltip all of it.
            QString text =
                shown(cell.text, kCellChars).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The note is added after the line breaks were replaced and the text shortened, so it
            // keeps a line of its own and is never cut. Picture 3 in a cell reading "Front" shows
            // "［图片 3］" above "Front".
            if (!cell.pictures.isEmpty()) {
                text = pictures_note(cell.pictures) +
                       (text.isEmpty() ? QString() : QLatin1Char('\n') + text);
            }
            auto* item = new QTableWidgetItem(text);
            // The click handler needs the index in the cell list, which differs from the grid
            // column as soon as an earlier cell spans several columns. After a cell spanning
            // columns 1 and 2, the cell at column 3 has index 1.
            item->setData(kRowRole, r);
            item->setData(kCellRole, i);
            item->setToolTip(cell_tooltip(table, row, cell));
            if (!cell.pictures.isEmpty()) {
                item->setBackground(kPictureCell);
            }
            // Outline columns count from 1 and grid columns from 0.
            grid->setItem(r, cell.column - 1, item);
            const int rows = row_span(table, r, cell);
            // A span of one row and one column is no merge, so it is not set. A cell at column 2
            // that spans 2 columns and 3 rows, starting in grid row 0, becomes setSpan(0, 1, 3,
            // 2).
            if (rows > 1 || cell.span > 1) {
                grid->setSpan(r, cell.column - 1, rows, cell.span);
            }
        }
    }
    connect(grid, &QTableWidget::cellClicked, this,
            [this, index](int r, int c) { on_cell_clicked(index, r, c); });
    connect(grid->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this, index](int r) { choose(outline_row_rule(outline_.tables.at(index), r)); });
    // A new column width changes how the text wraps and so how tall the rows are, which makes the
    // height set earlier wrong. The grid is also the receiver, so the connection ends with the
    // grid that the lambda points to.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, grid,
            [grid] { fit_height(grid); });
    fit_height(grid);
    table_grids_ << grid;
    layout->addWidget(grid);
    return box;
}

QWidget* OutlineDialog::create_pictures() {
    QStringList lines;
    QStringList tips;
    // One line per picture in the outline's order, which lets the click handler use the list row
    // as an index. A size of 1536 bytes is shown as 1.5 KB, and the position is added only for a
    // picture that has a cell.
    for (const OutlinePicture& p : outline_.pictures) {
        QString text = QStringLiteral("序号 %1 · %2 · %3 KB")
                           .arg(p.index)
                           .arg(p.content_type)
                           .arg(static_cast<double>(p.bytes) / 1024.0, 0, 'f', 1);
        if (p.cell) {
            text += QStringLiteral(" · ") + position_text(*p.cell);
        }
        lines << text;
        tips << QStringLiteral("点击按序号提取这张图片");
    }
    picture_list_ = new QListWidget;
    picture_list_->setObjectName(QStringLiteral("pictures"));
    connect(picture_list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        choose(outline_picture_rule(outline_.pictures.at(picture_list_->row(item))));
    });
    return list_group(QStringLiteral("图片"), picture_list_, lines, tips);
}

QWidget* OutlineDialog::create_controls() {
    QStringList lines;
    QStringList tips;
    for (const OutlineControl& c : outline_.controls) {
        // Both values go in with one call, so a "%2" inside a control's name is not replaced by
        // the text.
        lines << QStringLiteral("%1 · %2").arg(c.name, shown(c.text, kParagraphChars));
        tips << c.text;
    }
    control_list_ = new QListWidget;
    control_list_->setObjectName(QStringLiteral("controls"));
    connect(control_list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        choose(outline_control_rule(outline_.controls.at(control_list_->row(item))));
    });
    QWidget* group = list_group(QStringLiteral("内容控件"), control_list_, lines, tips);
    // Hidden when the document has no controls, unlike the picture group, which stays visible with
    // a count of 0.
    group->setVisible(!outline_.controls.isEmpty());
    return group;
}

// Serves headers and footers as well as text boxes. The click handler keeps `paragraphs` by
// reference, so the caller must pass a list that lives as long as the dialog, such as a member of
// outline_; a temporary list would leave the handler with a dangling reference.
QWidget* OutlineDialog::create_story(const QString& title,
                                     const QList<OutlineParagraph>& paragraphs, SearchIn where,
                                     const char* name) {
    QStringList lines;
    QStringList tips;
    for (const OutlineParagraph& p : paragraphs) {
        lines << QStringLiteral("%1  %2").arg(p.index).arg(
            p.text.isEmpty() ? QStringLiteral("（空）") : shown(p.text, kParagraphChars));
        tips << p.text;
    }
    auto* list = new QListWidget;
    list->setObjectName(QLatin1String(name));
    connect(list, &QListWidget::itemClicked, this,
            [this, list, &paragraphs, where](QListWidgetItem* item) {
                const int row = list->row(item);
                if (row < 0 || row >= paragraphs.size()) {
                    return;
                }
                // Not every paragraph yields a rule. Without one, only the hint changes and
                // rule_chosen is not emitted, so the rule picked before stays in force.
                if (const std::optional<ExtractRule> rule =
                        outline_story_rule(paragraphs.at(row), where)) {
                    choose(*rule);
                    return;
                }
                hint_label_->setText(
                    QStringLiteral("这一段既没有“标签：”也不是短标题，无法生成规则"));
            });
    // Listed only where the document has such text: most have none.
    QWidget* group = list_group(title, list, lines, tips);
    group->setVisible(!paragraphs.isEmpty());
    return group;
}

void OutlineDialog::on_paragraph_clicked(int index) {
    if (index < 0 || index >= outline_.paragraphs.size()) {
        return;
    }
    // `index` is the position in the list, not the paragraph's own number. As with the other
    // stories, a paragraph that yields no rule only changes the hint.
    if (const std::optional<ExtractRule> rule =
            outline_paragraph_rule(outline_.paragraphs.at(index))) {
        choose(*rule);
        return;
    }
    hint_label_->setText(QStringLiteral("这一段既没有“标签：”也不是短标题，无法生成规则；"
                                        "请点击它前面的标签或标题"));
}

void OutlineDialog::on_cell_clicked(int table, int grid_row, int grid_column) {
    const QTableWidget* grid = table_grids_.at(table);
    const QTableWidgetItem* item = grid->item(grid_row, grid_column);
    // Fillers have no data under this role. Without the check, toInt() would turn the missing
    // value into 0 and the click would pick the first cell of the first row.
    if (!item || !item->data(kRowRole).isValid()) {
        return; // a position the row lists nothing at
    }
    const int row = item->data(kRowRole).toInt();
    const int cell = item->data(kCellRole).toInt();
    const OutlineTable& t = outline_.tables.at(table);
    // A picture rule takes precedence: the rule for the cell itself is built only when the cell
    // yields no picture rule.
    if (const std::optional<ExtractRule> picture =
            outline_cell_picture_rule(outline_, t, row, cell)) {
        choose(*picture);
        return;
    }
    choose(outline_cell_rule(t, row, cell));
}

// The common end of every click that yields a rule. It does not close the dialog, so the user can
// go on picking, and another click emits another rule.
void OutlineDialog::choose(const ExtractRule& rule) {
    // The search range is mentioned only when it is not the body. It then follows the name inside
    // the brackets; for a body rule the empty string leaves nothing there.
    const QString where =
        rule.search_in == SearchIn::BODY
            ? QString()
            : QStringLiteral("，查找范围：") +
                  search_in_choices()
                      .at(static_cast<std::size_t>(search_in_position(rule.search_in)))
                      .combo_text;
    // All three values are inserted in one call, so a percent sign followed by a digit in a
    // keyword or rule name is left as it is.
    hint_label_->setText(
        QStringLiteral("已填入规则编辑器：%1（名称：%2%3）。确认名称后点击“+ 新建规则”。")
            .arg(rule_summary(rule), rule.name, where));
    emit rule_chosen(rule);
}

} // namespace velmora
