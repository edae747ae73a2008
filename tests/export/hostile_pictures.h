#pragma once
// Pictures that are small files and huge images, built byte by byte: a PNG whose few MB of
// data inflate to gigabytes of pixels, and a valid JPEG of any size whose blocks are all flat.

#include <QByteArray>

namespace velmora::exportkit {

// A valid RGBA PNG of width × height black pixels, every row compressed once and repeated.
QByteArray png_bomb(int width, int height);

// A valid greyscale baseline JPEG of width × height pixels (multiples of 8), all one grey.
QByteArray flat_jpeg(int width, int height);

} // namespace velmora::exportkit
