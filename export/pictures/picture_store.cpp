#include "pictures.h"

#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "ordered_tasks.h"
#include "quiet_stderr.h"

namespace velmora::xlsx {
namespace {

// Decoders report a broken picture, or a harmless oddity of a good one, as warnings too: Qt's
// through its message handler, libpng's errors straight on the standard error stream. The
// picture's cell says what matters, so both are dropped while pictures are checked. Pictures
// are checked on several threads at once, and both are the process's: the first check to begin
// silences them, the last to end gives them back.
void drop_message(QtMsgType, const QMessageLogContext&, const QString&) {}

class QuietDecoders {
public:
    QuietDecoders() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        if (state().depth++ == 0) {
            state().previous = qInstallMessageHandler(drop_message);
            state().stderr_.emplace();
        }
    }
    ~QuietDecoders() {
        const std::lock_guard<std::mutex> lock(state().mutex);
        if (--state().depth == 0) {
            state().stderr_.reset();
            qInstallMessageHandler(state().previous);
        }
    }
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

private:
    struct State {
        std::mutex mutex;
        int depth = 0;
        QtMessageHandler previous = nullptr;
        std::optional<QuietStderr> stderr_;
    };
    static State& state() {
        static State s;
        return s;
    }
};

// Pixels beyond this (4 bytes each) make a large decode.
constexpr qint64 kLargeDecode = 32ll << 20;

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
    // A PNG is checked chunk by chunk, its data inflated but never made into pixels.
    QSize png_size;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        if (!png_is_whole(bytes, &png_size)) {
            return false;
        }
        *out = bytes;
        *format = PictureFormat::Png;
        return true;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray name = reader.format();
    const QuietDecoders quiet;
    QSize size = reader.size();
    if (name == "jpeg") {
        // Decoded at an eighth of its size, which its decoder does cheaply: it still reads and
        // decodes all its data, and refuses what it would refuse at full size.
        if (size.isValid()) {
            size = QSize((size.width() + 7) / 8, (size.height() + 7) / 8);
            reader.setScaledSize(size);
        }
    } else if (size.isValid() &&
               static_cast<qint64>(size.width()) * size.height() * 4 > kMaxDecodedBytes) {
        // A few megabytes of another format can claim gigabytes of pixels.
        return false;
    }
    // Pictures are checked on several threads: the few whose pixels take much memory wait for
    // each other, so that the memory of one such picture is needed at a time, not one per thread.
    static std::mutex large_decode;
    std::unique_lock<std::mutex> one_at_a_time(large_decode, std::defer_lock);
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() * 4 > kLargeDecode) {
        one_at_a_time.lock();
    }
    // Other formats: decoding the whole picture is the check, and gives the PNG to store.
    const QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    if (name == "jpeg" || name == "gif" || name == "bmp") {
        *out = bytes;
        *format = name == "jpeg"  ? PictureFormat::Jpeg
                  : name == "gif" ? PictureFormat::Gif
                                  : PictureFormat::Bmp;
        return true;
    }
    *out = png_of(image);
    *format = PictureFormat::Png;
    return !out->isEmpty();
}

namespace {

struct FormatNames {
    const char* extension;
    const char* content_type;
};

// A switch, so that a format added without its names is a compiler warning.
FormatNames names_of(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png:
        return {"png", "image/png"};
    case PictureFormat::Jpeg:
        return {"jpeg", "image/jpeg"};
    case PictureFormat::Gif:
        return {"gif", "image/gif"};
    case PictureFormat::Bmp:
        return {"bmp", "image/bmp"};
    case PictureFormat::Emf:
        return {"emf", "image/x-emf"};
    case PictureFormat::Wmf:
        return {"wmf", "image/x-wmf"};
    }
    return {"png", "image/png"};
}

} // namespace

const char* picture_extension(PictureFormat format) {
    return names_of(format).extension;
}

const char* picture_content_type(PictureFormat format) {
    return names_of(format).content_type;
}

PictureStore::PictureStore() = default;
PictureStore::~PictureStore() = default;

namespace {

std::shared_ptr<const PreparedPicture> checked(const QByteArray& bytes) {
    auto picture = std::make_shared<PreparedPicture>();
    if (!picture_bytes_to_store(bytes, &picture->data, &picture->format)) {
        return nullptr;
    }
    return picture;
}

} // namespace

std::shared_ptr<const PreparedPicture> PictureStore::prepare(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return nullptr;
    }
    const auto found = by_address_.find(bytes.constData());
    if (found != by_address_.end() && found->second.pinned.size() == bytes.size()) {
        return found->second.picture;
    }
    std::shared_ptr<const PreparedPicture> picture = checked(bytes);
    by_address_[bytes.constData()] = Entry{bytes, picture};
    return picture;
}

void PictureStore::prepare_all(const QList<ExtractResult>& results, int jobs,
                               const tasks::CancelToken* cancel) {
    std::vector<QByteArray> fresh;
    std::unordered_set<const char*> seen;
    for (const ExtractResult& r : results) {
        const ImageRecord* image = as_image(r.content);
        if (image && !image->data.isEmpty() && seen.insert(image->data.constData()).second &&
            by_address_.count(image->data.constData()) == 0) {
            fresh.push_back(image->data);
        }
    }
    const QuietDecoders quiet; // once for all threads
    tasks::run_in_order<std::shared_ptr<const PreparedPicture>>(
        fresh.size(), [&](std::size_t i) { return checked(fresh[i]); },
        [&](std::size_t i, std::shared_ptr<const PreparedPicture>& picture) {
            by_address_[fresh[i].constData()] = Entry{fresh[i], std::move(picture)};
        },
        tasks::RunOptions{jobs, cancel});
}

} // namespace velmora::xlsx
