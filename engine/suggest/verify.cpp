// Every candidate of every place is evaluated document by document, so that a long check can
// report progress and stop between documents.

#include "suggest/verify.h"

#include "evaluate.h"

namespace velmora::suggest {

bool varies(const std::vector<Value>& values) {
    for (const Value& v : values) {
        if (v != values.front()) {
            return true;
        }
    }
    return false;
}

int section_of(SearchIn where) {
    switch (where) {
    case SearchIn::TEXT_BOXES:
        return 1;
    case SearchIn::HEADERS_FOOTERS:
        return 2;
    case SearchIn::BODY:
    case SearchIn::ALL:
        break;
    }
    return 0;
}

bool gives(const ExtractContent& content, const Value& value) {
    switch (value.kind) {
    case Value::Kind::Text: {
        const QString* text = as_text(content);
        return text && *text == value.text;
    }
    case Value::Kind::Picture: {
        const ImageRecord* image = as_image(content);
        if (!image) {
            return value.picture.empty() && is_none(content);
        }
        // The picture the view took, named as the rule names it: no bytes are read again.
        return !value.picture.empty() && image->id == value.picture.target &&
               image->data.size() == static_cast<qint64>(value.picture.size);
    }
    case Value::Kind::Table: {
        const TableRecord* table = as_table(content);
        return table && table->data.size() == value.rows;
    }
    }
    return false;
}

std::vector<int> proven_candidates(const std::vector<Place>& places,
                                   const std::vector<const WordDocument*>& documents,
                                   const std::function<bool()>& next_document) {
    // holds[p][c]: candidate c of place p has given the value in every document so far.
    std::vector<std::vector<char>> holds;
    for (const Place& place : places) {
        holds.emplace_back(static_cast<std::size_t>(place.candidates.size()), 1);
    }
    for (std::size_t d = 0; d < documents.size(); ++d) {
        for (std::size_t p = 0; p < places.size(); ++p) {
            for (int c = 0; c < places[p].candidates.size(); ++c) {
                auto& holding = holds[p][static_cast<std::size_t>(c)];
                holding = holding && gives(extract_by_rule(*documents[d], places[p].candidates.at(c)),
                                           places[p].values[d]);
            }
        }
        if (!next_document()) {
            return {};
        }
    }
    std::vector<int> chosen(places.size(), -1);
    for (std::size_t p = 0; p < places.size(); ++p) {
        for (std::size_t c = 0; c < holds[p].size() && chosen[p] < 0; ++c) {
            if (holds[p][c]) {
                chosen[p] = static_cast<int>(c);
            }
        }
    }
    return chosen;
}

} // namespace velmora::suggest
