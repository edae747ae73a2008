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

namespace {

quint32 le32(const QByteArray& b, int at) {
    return static_cast<quint32>(static_cast<unsigned char>(b[at])) |
           static_cast<quint32>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<quint32>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<quint32>(static_cast<unsigned char>(b[at + 3])) << 24;
}
quint16 le16(const QByteArray& b, int at) {
    return static_cast<quint16>(static_cast<unsigned char>(b[at]) |
                                static_cast<unsigned char>(b[at + 1]) << 8);
}

// A WMF's standard header (METAHEADER) at `at`: 18 bytes.
bool wmf_header_at(const QByteArray& b, int at) {
    if (b.size() < at + 18) {
        return false;
    }
    const quint16 type = le16(b, at);
    const quint16 version = le16(b, at + 4);
    return (type == 1 || type == 2) && le16(b, at + 2) == 9 &&
           (version == 0x0100 || version == 0x0300);
}

} // namespace

std::optional<PictureFormat> metafile_format(const QByteArray& bytes) {
    constexpr int kEmfHeader = 88;
    if (bytes.size() >= kEmfHeader && le32(bytes, 0) == 1 && le32(bytes, 40) == 0x464D4520 &&
        le32(bytes, 4) >= static_cast<quint32>(kEmfHeader) &&
        le32(bytes, 4) <= static_cast<quint32>(bytes.size())) {
        return PictureFormat::Emf;
    }
    constexpr int kPlaceableHeader = 22;
    if ((bytes.size() >= 4 && le32(bytes, 0) == 0x9AC6CDD7u &&
         wmf_header_at(bytes, kPlaceableHeader)) ||
        wmf_header_at(bytes, 0)) {
        return PictureFormat::Wmf;
    }
    return std::nullopt;
}

bool picture_bytes_to_store(const QByteArray& bytes, QByteArray* out, PictureFormat* format) {
    // Qt reads no metafile: its header is what can be checked. A spreadsheet program draws it.
    if (const auto metafile = metafile_format(bytes)) {
        *out = bytes;
        *format = *metafile;
        return true;
    }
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
    case PictureFormat::Emf:
        return "emf";
    case PictureFormat::Wmf:
        return "wmf";
    }
    return "png";
}

const char* picture_content_type(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return "image/png";
    case PictureFormat::Jpeg:
        return "image/jpeg";
    case PictureFormat::Gif:
        return "image/gif";
    case PictureFormat::Bmp:
        return "image/bmp";
    case PictureFormat::Emf:
        return "image/x-emf";
    case PictureFormat::Wmf:
        return "image/x-wmf";
    }
    return "image/png";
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
