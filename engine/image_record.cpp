#include "image_record.h"

#include <atomic>
#include <functional>

#include "docx_reader.h"
#include "native_file.h"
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
    PackagePart(FilePath path, QByteArray zip_name, const docx::Part& part)
        : path_(std::move(path))
        , zip_name_(std::move(zip_name))
        , part_(part) {
        part_.bytes = nullptr;
        part_.content_type.clear();
    }
    QByteArray read() const override { return head(static_cast<qint64>(part_.size)); }
    QByteArray head(qint64 n) const override {
        const auto limit = static_cast<std::uint64_t>(n);
        std::string bytes;
        bool got = false;
        if (part_.place.known) {
            std::uint32_t deflated_crc = 0;
            got = read_at_place([&](const docx::ReadAt& read) {
                return docx::read_part_at(part_, read, &bytes, limit, &deflated_crc);
            });
            if (got && limit >= part_.size && part_.place.method == kDeflated) {
                deflated_crc_ = kKnown | deflated_crc;
            }
        } else {
            got = docx::read_package_part(zip_name_.constData(), part_.name, part_.size, part_.crc,
                                          &bytes, limit);
        }
        if (!got) {
            return {};
        }
        return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
    }
    std::optional<DeflatedForm> deflated() const override {
        if ((deflated_crc_ & kKnown) == 0) {
            return std::nullopt;
        }
        return DeflatedForm{static_cast<qint64>(part_.place.compressed_size), part_.crc};
    }
    QByteArray read_deflated() const override {
        const std::uint64_t known = deflated_crc_;
        std::string bytes;
        if ((known & kKnown) == 0 || !read_at_place([&](const docx::ReadAt& read) {
                return docx::read_deflated_at(part_, read, static_cast<std::uint32_t>(known),
                                              &bytes);
            })) {
            return {};
        }
        return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
    }

private:
    static constexpr std::uint16_t kDeflated = 8;
    static constexpr std::uint64_t kKnown = std::uint64_t{1} << 32;

    bool read_at_place(const std::function<bool(const docx::ReadAt&)>& reading) const {
        InputFile file;
        if (!file.open(path_)) {
            return false;
        }
        // Only the part's header and data are asked for: no more than the file held when loaded.
        return reading([&file](std::uint64_t offset, std::size_t n) {
            std::string bytes(n, '\0');
            const qint64 got =
                file.read_at(static_cast<qint64>(offset), bytes.data(), static_cast<qint64>(n));
            bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            return bytes;
        });
    }

    FilePath path_;
    QByteArray zip_name_;
    docx::Part part_; // its name, size, CRC-32 and place
    // The CRC-32 of the deflated data with kKnown, once the bytes were read whole at their
    // place (from any thread).
    mutable std::atomic<std::uint64_t> deflated_crc_{0};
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
        source = std::make_shared<PackagePart>(doc.file_path(), zip_file_name(doc), part);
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
