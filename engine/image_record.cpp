#include "image_record.h"

#include "docx_reader.h"
#include "word_document.h"

namespace velmora {
namespace {

// A part whose bytes the document keeps: they live as long as a record of them does, even when
// the document is dropped.
class KeptPart : public PictureSource {
public:
    explicit KeptPart(std::shared_ptr<const std::string> bytes)
        : bytes_(std::move(bytes)) {}
    QByteArray read() const override {
        return QByteArray(bytes_->data(), static_cast<int>(bytes_->size()));
    }

private:
    std::shared_ptr<const std::string> bytes_;
};

// A part read again from the document's package: a batch of phone photographs is held neither
// by the documents nor by the results, whose memory then grows with the count of pictures, not
// with their bytes. A package that no longer holds the part as it was gives nothing.
class PackagePart : public PictureSource {
public:
    PackagePart(QByteArray file, const docx::Part& part)
        : file_(std::move(file))
        , name_(part.name)
        , size_(part.size)
        , crc_(part.crc) {}
    QByteArray read() const override {
        std::string bytes;
        if (!docx::read_package_part(file_.constData(), name_, size_, crc_, &bytes)) {
            return {};
        }
        return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
    }
    QByteArray head(qint64 n) const override {
        std::string bytes;
        if (!docx::read_package_part(file_.constData(), name_, size_, crc_, &bytes,
                                     static_cast<std::uint64_t>(n))) {
            return {};
        }
        return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
    }

private:
    QByteArray file_;
    std::string name_;
    std::uint64_t size_;
    std::uint32_t crc_;
};

// The file name as libzip takes it: UTF-8 on Windows, which it turns into a wide name.
QByteArray zip_file_name(const WordDocument& doc) {
#ifdef _WIN32
    return doc.path().toUtf8();
#else
    return doc.native_path();
#endif
}

} // namespace

ImageRecord image_record(const WordDocument& doc, const docx::Relationship& rel,
                         const docx::Part& part) {
    std::shared_ptr<const PictureSource> source;
    if (part.bytes) {
        source = std::make_shared<KeptPart>(part.bytes);
    } else {
        source = std::make_shared<PackagePart>(zip_file_name(doc), part);
    }
    return ImageRecord{QString::fromStdString(rel.target),
                       PictureBytes(std::move(source), static_cast<qint64>(part.size)),
                       QString::fromStdString(part.content_type)};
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
