#pragma once
// Pictures on their way into the workbook: checked by decoding them, converted to PNG when
// libxlsxwriter cannot take their format, and kept in files rather than in memory until the
// workbook is written. The same bytes (the same picture in both sheets) are prepared once.

#include <memory>
#include <unordered_map>

#include <QByteArray>
#include <QString>

class QTemporaryDir;

namespace velmora::xlsx {

// Display size of every picture, in pixels.
inline constexpr int kPictureWidth = 120;
inline constexpr int kPictureHeight = 90;

struct PreparedPicture {
    QString file_path; // the bytes spooled to disk, when that worked
    QByteArray data;   // else the bytes themselves
    qint64 size = 0;
    double x_scale = 1;
    double y_scale = 1;
};

// The texts a picture cell holds instead of a picture: no image data, or data that cannot be
// made into a picture.
QString no_picture_marker();
QString picture_error_marker();

class PictureStore {
public:
    PictureStore();
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // The picture for these bytes, or nullptr when they are not an image Qt can decode.
    std::shared_ptr<const PreparedPicture> prepare(const QByteArray& bytes);

private:
    struct Entry {
        QByteArray pinned; // keeps the bytes, and so the key's address, alive
        std::shared_ptr<const PreparedPicture> picture;
    };
    QString spool(const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> dir_;
    bool dir_failed_ = false;
    int spooled_ = 0;
    std::unordered_map<const char*, Entry> by_address_;
};

// Bytes ready for libxlsxwriter: PNG, JPEG, GIF and BMP as they are (when libxlsxwriter finds
// their size), any other format Qt decodes as PNG; empty when Qt cannot decode them.
QByteArray writer_ready_bytes(const QByteArray& bytes);

} // namespace velmora::xlsx
