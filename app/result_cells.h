#pragma once
// What the results table shows for one extracted content.

#include "extract_types.h"

class QTableWidgetItem;

namespace velmora {

// A new item for the "提取内容" column: a picture as "[图片]" with its size and a thumbnail in the
// tooltip, a table as its rows with the whole table laid out in the tooltip, anything else as its
// display text.
QTableWidgetItem* make_content_item(const ExtractContent& content);

} // namespace velmora
