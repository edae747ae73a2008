#include "pictures.h"

#include <condition_variable>
#include <exception>
#include <stdexcept>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRect>

#include "ordered_tasks.h"
#include "quiet_stderr.h"

namespace velmora::xlsx {
namespace {

// Decoders report a broken picture, or a harmless oddity of a good one, as warnings too: Qt's
// through its message handler, libpng's errors straight on the standard error stream. The
// picture's cell says what matters, so both are dropped while a picture is checked.
struct QuietDecoders {
    QuietStderr stream;
    QuietQtMessages messages;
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

namespace {

bool has_png_signature(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

// The format a picture Qt names so is stored in: its own, or PNG for the formats it converts.
PictureFormat stored_format(const QByteArray& qt_name) {
    return qt_name == "jpeg"  ? PictureFormat::Jpeg
           : qt_name == "gif" ? PictureFormat::Gif
           : qt_name == "bmp" ? PictureFormat::Bmp
                              : PictureFormat::Png;
}

// Qt's reader of `bytes`, which tells their format by their first bytes.
struct ContentReader {
    explicit ContentReader(const QByteArray& bytes) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setDecideFormatFromContent(true);
    }
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

std::optional<PictureFormat> stored_format_by_header(const QByteArray& bytes) {
    if (const auto metafile = metafile_format(bytes)) {
        return metafile;
    }
    if (has_png_signature(bytes)) {
        return PictureFormat::Png;
    }
    ContentReader content(bytes);
    const QByteArray name = content.reader.format();
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return stored_format(name);
}

bool picture_bytes_to_store(const QByteArray& bytes, QByteArray* out, PictureFormat* format,
                            int picture_size) {
    // Qt reads no metafile: its records are walked, as a spreadsheet program would draw them.
    if (const auto metafile = metafile_format(bytes)) {
        if (!metafile_is_whole(bytes, *metafile)) {
            return false;
        }
        *out = bytes;
        *format = *metafile;
        return true;
    }
    // A PNG is checked chunk by chunk, its data inflated but never made into pixels.
    QSize png_size;
    const bool png = has_png_signature(bytes);
    if (png) {
        if (!png_is_whole(bytes, &png_size)) {
            return false;
        }
        if (!is_larger_than(png_size, picture_size)) {
            *out = bytes;
            *format = PictureFormat::Png;
            return true;
        }
    }
    ContentReader content(bytes);
    QImageReader& reader = content.reader;
    const QByteArray name = reader.format();
    const QuietDecoders quiet;
    const QSize own_size = reader.size();
    QSize size = own_size;
    const bool jpeg = name == "jpeg";
    if (name == "bmp" && !bmp_is_whole(bytes)) {
        return false; // Qt's reader fills what is missing
    }
    if (jpeg && size.isValid() &&
        static_cast<qint64>(size.width()) * size.height() > kMaxJpegPixels) {
        return false; // a few bytes can claim any size, and its decoding takes as long
    }
    if (!jpeg && size.isValid() &&
        static_cast<qint64>(size.width()) * size.height() * 4 > kMaxDecodedBytes) {
        // A few megabytes of another format can claim gigabytes of pixels.
        return false;
    }
    const bool smaller = is_larger_than(size, picture_size);
    if (jpeg && size.isValid() && !smaller && jpeg_scan_runs_to_end(bytes)) {
        // The decoder's verdict on the whole is its verdict on the first row: one row of blocks
        // is decoded, and no more is allocated than a pixel.
        reader.setClipRect(QRect(0, 0, 1, 1));
        if (reader.read().isNull()) {
            return false;
        }
        *out = bytes;
        *format = PictureFormat::Jpeg;
        return true;
    }
    if (jpeg && size.isValid()) {
        // Decoded at the picture size, or at an eighth of its own size when it is kept, which
        // its decoder does cheaply: it still reads and decodes all its data, and refuses what it
        // would refuse at full size.
        size = smaller ? scaled_to(size, picture_size) * 2
                       : QSize((size.width() + 7) / 8, (size.height() + 7) / 8);
        if (!smaller) {
            reader.setScaledSize(size);
        }
    }
    // Pictures are checked on several threads: the few whose pixels take much memory wait for
    // each other, so that the memory of one such picture is needed at a time, not one per thread.
    static std::mutex large_decode;
    std::unique_lock<std::mutex> one_at_a_time(large_decode, std::defer_lock);
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() * 4 > kLargeDecode) {
        one_at_a_time.lock();
    }
    if (smaller) {
        *out = smaller_picture(reader, own_size, jpeg, picture_size, format);
        return !out->isEmpty();
    }
    // Other formats: decoding the whole picture is the check, and gives the PNG to store.
    const QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    *format = stored_format(name);
    if (*format != PictureFormat::Png) {
        *out = bytes;
        return true;
    }
    *out = png_of(image);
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

namespace {

// Enough of a picture's first bytes for every reader to tell its format.
constexpr qint64 kHeaderBytes = 4096;

} // namespace

// A run of checks on threads of its own while the workbook is laid out and written with the
// formats the pictures' headers name (PictureStore::begin_checks). The names are read on a
// thread of their own too, ahead of the writer, which waits only for a name not read yet.
struct PictureStore::Checks {
    std::vector<PictureBytes> fresh;
    std::unordered_map<const void*, std::size_t> index_of; // of each fresh picture, by identity
    std::vector<std::shared_ptr<PreparedPicture>> named;   // nullptr: no picture by its header
    std::vector<std::shared_ptr<const PreparedPicture>> checked;
    tasks::CancelToken cancel;
    std::exception_ptr failure;
    std::exception_ptr naming_failure;
    // The standard error stream is silenced for the whole run rather than picture by picture;
    // each check silences its own thread's Qt messages.
    QuietStderr quiet;
    std::thread thread;

    std::mutex naming_lock;
    std::condition_variable named_more;
    std::size_t named_count = 0; // named[0, named_count) are read
    std::thread naming;

    // The name of fresh picture i, once read.
    std::shared_ptr<PreparedPicture> name_of(std::size_t i) {
        std::unique_lock<std::mutex> hold(naming_lock);
        named_more.wait(hold, [&] { return named_count > i; });
        return named[i];
    }
    void name_all() {
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            std::shared_ptr<PreparedPicture> name;
            if (!cancel.cancelled() && !naming_failure) {
                try {
                    if (const auto format = stored_format_by_header(fresh[i].head(kHeaderBytes))) {
                        name = std::make_shared<PreparedPicture>();
                        name->format = *format;
                    }
                } catch (...) {
                    naming_failure = std::current_exception();
                }
            }
            const std::lock_guard<std::mutex> hold(naming_lock);
            named[i] = std::move(name);
            named_count = i + 1;
            named_more.notify_all();
        }
    }

    ~Checks() {
        if (thread.joinable() || naming.joinable()) {
            cancel.cancel(); // an export that failed midway wants no verdicts
        }
        if (thread.joinable()) {
            thread.join();
        }
        if (naming.joinable()) {
            naming.join();
        }
    }
};

PictureStore::PictureStore(int picture_size, const QString& spool_folder)
    : picture_size_(picture_size) {
    if (!spool_folder.isEmpty()) {
        spool_ = std::make_shared<PictureSpool>(spool_folder);
    }
}
PictureStore::~PictureStore() = default;

std::shared_ptr<const PreparedPicture> PictureStore::checked(const PictureBytes& bytes) const {
    const QByteArray read = bytes.read();
    if (read.isEmpty()) {
        return nullptr; // gone from where it was, or changed since
    }
    auto picture = std::make_shared<PreparedPicture>();
    QByteArray out;
    if (!picture_bytes_to_store(read, &out, &picture->format, picture_size_)) {
        return nullptr;
    }
    if (out.constData() == read.constData()) {
        picture->data = bytes; // as it is: read again from where it is when it is written
    } else if (spool_) {
        picture->data = spool_->add(out);
        if (picture->data.isEmpty()) {
            throw std::runtime_error("无法写入临时文件");
        }
    } else {
        picture->data = PictureBytes(out);
    }
    return picture;
}

std::shared_ptr<const PreparedPicture> PictureStore::prepare(const PictureBytes& bytes) {
    if (bytes.isEmpty()) {
        return nullptr;
    }
    const auto found = by_identity_.find(bytes.identity());
    if (found != by_identity_.end() && found->second.pinned.size() == bytes.size()) {
        return found->second.picture;
    }
    if (checks_) {
        const auto fresh = checks_->index_of.find(bytes.identity());
        if (fresh != checks_->index_of.end()) {
            std::shared_ptr<PreparedPicture> named = checks_->name_of(fresh->second);
            by_identity_[bytes.identity()] = Entry{bytes, named};
            return named;
        }
    }
    std::shared_ptr<const PreparedPicture> picture = checked(bytes);
    by_identity_[bytes.identity()] = Entry{bytes, picture};
    return picture;
}

qint64 PictureStore::stored_size() const {
    qint64 total = 0;
    for (const auto& [identity, entry] : by_identity_) {
        if (entry.picture) {
            total += entry.picture->data.size();
        }
    }
    return total;
}

std::vector<PictureBytes> PictureStore::fresh_pictures(const QList<ExtractResult>& results) const {
    std::vector<PictureBytes> fresh;
    std::unordered_set<const void*> seen;
    for (const ExtractResult& r : results) {
        const ImageRecord* image = as_image(r.content);
        if (image && !image->data.isEmpty() && seen.insert(image->data.identity()).second &&
            by_identity_.count(image->data.identity()) == 0) {
            fresh.push_back(image->data);
        }
    }
    return fresh;
}

void PictureStore::prepare_all(const QList<ExtractResult>& results, int jobs,
                               const tasks::CancelToken* cancel) {
    const std::vector<PictureBytes> fresh = fresh_pictures(results);
    const QuietStderr quiet; // once for all the checks
    tasks::run_in_order<std::shared_ptr<const PreparedPicture>>(
        fresh.size(), [&](std::size_t i) { return checked(fresh[i]); },
        [&](std::size_t i, std::shared_ptr<const PreparedPicture>& picture) {
            by_identity_[fresh[i].identity()] = Entry{fresh[i], std::move(picture)};
        },
        tasks::RunOptions{jobs, cancel});
}

void PictureStore::begin_checks(const QList<ExtractResult>& results, int jobs,
                                const tasks::CancelToken* cancel) {
    if (tasks::jobs_of(tasks::RunOptions{jobs, nullptr}) <= 1) {
        prepare_all(results, 1, cancel); // the one thread has nothing to overlap
        return;
    }
    checks_ = std::make_unique<Checks>();
    Checks& c = *checks_;
    c.fresh = fresh_pictures(results);
    c.checked.resize(c.fresh.size());
    c.thread = std::thread([this, &c, jobs, cancel] {
        try {
            // After the export's cancel the verdicts are never used: the rest are skipped.
            tasks::run_in_order<std::shared_ptr<const PreparedPicture>>(
                c.fresh.size(),
                [&](std::size_t i) {
                    return tasks::stop_requested(cancel) ? nullptr : checked(c.fresh[i]);
                },
                [&](std::size_t i, std::shared_ptr<const PreparedPicture>& picture) {
                    c.checked[i] = std::move(picture);
                },
                tasks::RunOptions{jobs, &c.cancel});
        } catch (...) {
            c.failure = std::current_exception();
        }
    });
    // Named while the checks run: they need no name.
    c.named.resize(c.fresh.size());
    for (std::size_t i = 0; i < c.fresh.size(); ++i) {
        c.index_of.emplace(c.fresh[i].identity(), i);
    }
    c.naming = std::thread([&c] { c.name_all(); });
}

bool PictureStore::end_checks() {
    if (!checks_) {
        return true;
    }
    const std::unique_ptr<Checks> c = std::move(checks_);
    c->naming.join();
    c->thread.join();
    if (c->naming_failure) {
        std::rethrow_exception(c->naming_failure);
    }
    if (c->failure) {
        std::rethrow_exception(c->failure);
    }
    // Pictures the writer never asked for get their names as the others did.
    for (std::size_t i = 0; i < c->fresh.size(); ++i) {
        if (by_identity_.count(c->fresh[i].identity()) == 0) {
            by_identity_[c->fresh[i].identity()] = Entry{c->fresh[i], c->named[i]};
        }
    }
    bool as_named = true;
    for (std::size_t i = 0; i < c->fresh.size() && as_named; ++i) {
        const PreparedPicture* guess = c->named[i].get();
        const PreparedPicture* verdict = c->checked[i].get();
        as_named = guess && verdict ? guess->format == verdict->format : guess == verdict;
    }
    if (!as_named) {
        for (std::size_t i = 0; i < c->fresh.size(); ++i) {
            by_identity_[c->fresh[i].identity()].picture = std::move(c->checked[i]);
        }
        return false;
    }
    for (std::size_t i = 0; i < c->fresh.size(); ++i) {
        if (c->named[i]) {
            c->named[i]->data = c->checked[i]->data;
        }
    }
    return true;
}

} // namespace velmora::xlsx
