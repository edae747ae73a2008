#include "image_record.h"

#include "docx_reader.h"

namespace velmora {

ImageRecord image_record(const docx::Relationship& rel, const docx::Part& part) {
    // The record shares the part's bytes: a batch of pictures is then held once, by the
    // results, and no longer by the documents once they are dropped.
    const std::string_view bytes = part.data();
    return ImageRecord{QString::fromStdString(rel.target),
                       QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())),
                       QString::fromStdString(part.content_type), part.bytes};
}

} // namespace velmora
