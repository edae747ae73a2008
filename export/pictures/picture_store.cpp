#include "pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "quiet_stderr.h"

namespace velmora::xlsx {
namespace {

// Decoders report a broken picture, or a harmless oddity of a good one, as warnings too: Qt's
// through its message handler, libpng's errors straight on the standard error stream. The
// picture's cell says what matters, so both are dropped while a picture is checked.
void drop_message(QtMsgType, const QMessageLogContext&, const QString&) {}

class QuietDecoders {
public:
    QuietDecoders()
        : previous_(qInstallMessageHandler(drop_message)) {}
    ~QuietDecoders() { qInstallMessageHandler(previous_); }
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

private:
    QtMessageHandler previous_;
    QuietStderr stderr_;
};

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

bool picture_bytes_to_store(const QByteArray& bytes, QByteArray* out, PictureFormat* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray name = reader.format();
    const QuietDecoders quiet;
    // A few megabytes of PNG can claim gigabytes of pixels. A JPEG too large to decode whole
    // is checked at an eighth of its size, which its decoder does cheaply and which still reads
    // all its data; any other format that large is refused.
    const QSize size = reader.size();
    const bool within_budget =
        !size.isValid() ||
        static_cast<qint64>(size.width()) * size.height() * 4 <= kMaxDecodedBytes;
    if (!within_budget) {
        if (name != "jpeg") {
            return false;
        }
        reader.setScaledSize(QSize((size.width() + 7) / 8, (size.height() + 7) / 8));
    }
    // Decoding the whole picture is the check: a truncated or corrupt file must not reach the
    // workbook, where a spreadsheet program would show a broken picture.
    const QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    if (name == "png" || name == "jpeg" || name == "gif" || name == "bmp") {
        *out = bytes;
        *format = name == "png"    ? PictureFormat::Png
                  : name == "jpeg" ? PictureFormat::Jpeg
                  : name == "gif"  ? PictureFormat::Gif
                                   : PictureFormat::Bmp;
        return true;
    }
    *out = png_of(image);
    *format = PictureFormat::Png;
    return !out->isEmpty();
}

const char* picture_extension(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Bmp:
        return "bmp";
    }
    return "png";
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
    std::shared_ptr<PreparedPicture> picture = std::make_shared<PreparedPicture>();
    if (!picture_bytes_to_store(bytes, &picture->data, &picture->format)) {
        picture.reset();
    }
    by_address_[bytes.constData()] = Entry{bytes, picture};
    return picture;
}

} // namespace velmora::xlsx
