#pragma once
// Which documents share the layout most of them have. A document of another layout (a stray
// report in the folder) would make every label look like a value: it is set aside and named.

#include <utility>
#include <vector>

#include <QList>
#include <QString>

#include "suggest/document_view.h"

namespace velmora::suggest {

struct Layout {
    std::vector<std::size_t> fitting;           // positions in the views, in order
    QList<std::pair<std::size_t, QString>> odd; // position and why it does not fit
};

Layout majority_layout(const std::vector<DocumentView>& views);

} // namespace velmora::suggest
