#include "picture_store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "image_geometry.h"

namespace velmora::xlsx {
namespace {

QByteArray png_of(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return {};
    }
    return out;
}

} // namespace

QString no_picture_marker() {
    return QStringLiteral("[无图片]");
}
QString picture_error_marker() {
    return QStringLiteral("[图片错误]");
}

QByteArray writer_ready_bytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // Decoding the whole picture is the check: libxlsxwriter reads only the header and would
    // take a truncated or corrupt file as it is.
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    const bool native = format == "png" || format == "jpeg" || format == "gif" || format == "bmp";
    if (native && writer_geometry(bytes)) {
        return bytes;
    }
    return png_of(image);
}

PictureStore::PictureStore() = default;
PictureStore::~PictureStore() = default;

std::shared_ptr<const PreparedPicture> PictureStore::prepare(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return nullptr;
    }
    const auto found = by_address_.find(bytes.constData());
    if (found != by_address_.end() && found->second.pinned.size() == bytes.size()) {
        return found->second.picture;
    }

    std::shared_ptr<PreparedPicture> picture;
    const QByteArray ready = writer_ready_bytes(bytes);
    const std::optional<ImageGeometry> g = ready.isEmpty() ? std::nullopt : writer_geometry(ready);
    if (g && g->height > 0) {
        picture = std::make_shared<PreparedPicture>();
        picture->size = ready.size();
        picture->x_scale = scale_for(kPictureWidth, g->width, g->x_dpi);
        picture->y_scale = scale_for(kPictureHeight, g->height, g->y_dpi);
        picture->file_path = spool(ready);
        if (picture->file_path.isEmpty()) {
            picture->data = ready;
        }
    }
    by_address_[bytes.constData()] = Entry{bytes, picture};
    return picture;
}

// Writes the bytes to a private temporary folder, so that the workbook's pictures need not
// stay in memory a second time; an empty path when that cannot be done.
QString PictureStore::spool(const QByteArray& bytes) {
    if (!dir_ && !dir_failed_) {
        dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                               QStringLiteral("/velmora-pictures-XXXXXX"));
        dir_failed_ = !dir_->isValid();
    }
    if (dir_failed_) {
        return {};
    }
    const QString path = dir_->filePath(QString::number(++spooled_));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        f.close();
        f.remove();
        return {};
    }
    return path;
}

} // namespace velmora::xlsx
