#pragma once
// Pictures on their way into the workbook. Each is checked by decoding it with Qt, and kept as
// it is when it is a PNG, JPEG, GIF or BMP, or converted to PNG when it is another format Qt
// reads. libxlsxwriter places a small stand-in of the same format instead of the picture
// itself: given the pictures, it would keep a second copy of each in memory, and given
// distinct pictures, it would spend some two kilobytes per picture on their relationships.
// The package's last pass gives each picture its own image part (package_finish.h). The same
// bytes (the same picture in both sheets) are prepared once.

#include <memory>
#include <unordered_map>

#include <QByteArray>
#include <QString>

namespace velmora::xlsx {

enum class PictureFormat { Png, Jpeg, Gif, Bmp };

struct PreparedPicture {
    QByteArray data; // the bytes to store: the document's own, or their conversion to PNG
    PictureFormat format = PictureFormat::Png;
};

class PictureStore {
public:
    PictureStore();
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // The picture for these bytes, or nullptr when Qt cannot decode them.
    std::shared_ptr<const PreparedPicture> prepare(const QByteArray& bytes);

private:
    struct Entry {
        QByteArray pinned; // keeps the bytes, and so the key's address, alive
        std::shared_ptr<const PreparedPicture> picture;
    };
    std::unordered_map<const char*, Entry> by_address_;
};

// The bytes to store for `bytes` and their format: PNG, JPEG, GIF and BMP as they are, any
// other format Qt decodes as PNG; nothing when Qt cannot decode them.
bool picture_bytes_to_store(const QByteArray& bytes, QByteArray* out, PictureFormat* format);

// A picture libxlsxwriter reads as 120 × 90 pixels at 96 DPI, in `format`: the extent it
// writes is then the display size. It only ever reads its header; its pixels are never shown.
const QByteArray& stand_in_picture(PictureFormat format);

// The file extension of a format's image parts: png, jpeg, gif, bmp.
const char* picture_extension(PictureFormat format);

// The texts a picture cell holds instead of a picture: no image data, or data that cannot be
// made into a picture.
QString no_picture_marker();
QString picture_error_marker();

} // namespace velmora::xlsx
