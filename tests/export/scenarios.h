#pragma once
// Result lists that the workbook tests export: each shows one part of the layout. The Python
// checks (check_workbook.py) read the written workbooks back and hold their own expectations.

#include <map>
#include <string>
#include <utility>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include "extract_types.h"

namespace velmora::exportkit {

struct Scenario {
    QList<ExtractResult> results;
    bool include_detail = true;
    // Input pictures by name, written beside the workbook for the checks to compare bytes.
    std::map<std::string, QByteArray> pictures;
    // Files of the run that could not be read (path, reason): the sheet "未能读取".
    QList<std::pair<QString, QString>> unread;
};

// Names: spill, mixed, pictures, metafiles, limits, rows, empty, summary_only, unread. Unknown
// names give nothing.
bool build_scenario(const std::string& name, Scenario* out);

ExtractResult result(const QString& path, const QString& rule, RuleType type,
                     ExtractContent content);
ImageRecord image_record(const QByteArray& data);

// An image of the given size in one of Qt's formats ("PNG", "JPEG", "BMP", "TIFF", "WEBP"), at
// the given resolution in dots per inch.
QByteArray encoded_image(int width, int height, const char* format, int dpi = 96,
                         QRgb colour = 0xFF2E86AB);
// A 1 × 1 GIF (Qt writes no GIF).
QByteArray tiny_gif();
// Windows metafiles of 120 × 90 pixels at 96 DPI filled with `colour` (no outline): an EMF, a
// WMF with its placeable header, and a WMF with its standard header alone.
QByteArray emf_picture(QRgb colour);
QByteArray wmf_picture(QRgb colour, bool placeable);

} // namespace velmora::exportkit
