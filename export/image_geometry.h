#pragma once
// What libxlsxwriter reads from a picture's header to size it: the pixel size and the
// resolution. It scales a picture by 96 / DPI on top of the scale it is given, so the scale
// that makes a picture 120 × 90 pixels has to come from the same numbers.

#include <optional>

#include <QByteArray>

namespace velmora::xlsx {

struct ImageGeometry {
    double width = 0;
    double height = 0;
    double x_dpi = 96;
    double y_dpi = 96;
};

// The geometry libxlsxwriter finds in PNG, JPEG, BMP or GIF bytes (GIF and BMP always at 96 DPI,
// PNG from pHYs in pixels per metre, JPEG from the JFIF density); nothing for bytes it would
// refuse: another signature, or no size found.
std::optional<ImageGeometry> writer_geometry(const QByteArray& bytes);

// The scales that give a picture of that geometry the display size in pixels.
double scale_for(double display_pixels, double pixels, double dpi);

} // namespace velmora::xlsx
