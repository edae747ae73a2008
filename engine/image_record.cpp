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

std::vector<const docx::Relationship*> picture_relationships(const docx::Document& doc) {
    std::vector<const docx::Relationship*> pictures;
    for (const docx::Relationship& rel : doc.relationships) {
        // An external or missing target has no bytes to show, and no number.
        if (rel.points_at_picture() && doc.target_part(rel)) {
            pictures.push_back(&rel);
        }
    }
    return pictures;
}

const docx::Relationship* cell_picture_relationship(const docx::Cell& cell,
                                                    const docx::Document& doc) {
    for (const std::string& embed : cell.drawings) {
        if (embed.empty()) {
            continue; // a chart or a shape: a drawing without a picture
        }
        const docx::Relationship* rel = doc.relationship(embed);
        if (rel && rel->points_at_picture()) {
            return rel;
        }
    }
    return nullptr;
}

} // namespace velmora
