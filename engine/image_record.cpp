#include "image_record.h"

#include "docx_reader.h"

namespace velmora {

ImageRecord image_record(const docx::Relationship& rel, const docx::Part& part) {
    return ImageRecord{QString::fromStdString(rel.target),
                       QByteArray(part.data.data(), static_cast<int>(part.data.size())),
                       QString::fromStdString(part.content_type)};
}

bool is_image_relationship(const docx::Relationship& rel) {
    return rel.type.find("image") != std::string::npos;
}

} // namespace velmora
