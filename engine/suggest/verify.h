#pragma once
// A place's rule is offered only when evaluating it gives, in every document of the layout,
// exactly what the place holds there: nothing of its label, nothing of the next field.

#include <functional>
#include <vector>

#include "suggest/places.h"

namespace velmora::suggest {

// Whether a rule's content is exactly this value.
bool gives(const ExtractContent& content, const Value& value);

// For each place, the position of its first candidate that gives its value in every document
// (`documents` in the order of the places' values), or -1. `next_document` is called after each
// document and answers whether to go on; the answer is empty when it stopped.
std::vector<int> proven_candidates(const std::vector<Place>& places,
                                   const std::vector<const WordDocument*>& documents,
                                   const std::function<bool()>& next_document);

} // namespace velmora::suggest
