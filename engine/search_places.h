#pragma once
// The places a keyword or form-field rule searches, in the order it searches them: the body,
// the text boxes, the headers and footers. Under "all" the first place that gives a text wins.

#include <QString>

#include "docx_reader.h"
#include "extract_types.h"

namespace velmora {

// `in_body()` searches the body; `in_story(story)` one place outside it.
template <class InBody, class InStory>
QString search_places(const docx::Document& doc, SearchIn where, InBody&& in_body,
                      InStory&& in_story) {
    switch (where) {
    case SearchIn::BODY:
        break;
    case SearchIn::TEXT_BOXES:
        return in_story(doc.text_boxes);
    case SearchIn::HEADERS_FOOTERS:
        return in_story(doc.headers_footers);
    case SearchIn::ALL: {
        QString found = in_body();
        if (found.isEmpty()) {
            found = in_story(doc.text_boxes);
        }
        if (found.isEmpty()) {
            found = in_story(doc.headers_footers);
        }
        return found;
    }
    }
    return in_body();
}

} // namespace velmora
