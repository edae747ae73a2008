#pragma once
// A picture's way into the workbook, in four stages. libxlsxwriter is given only a small
// stand-in for each picture: given the pictures themselves, it would keep a second copy of each
// in memory, spend some two kilobytes per distinct picture on relationships, and spread each
// picture over the cells that the row heights it assumes give. The real bytes go into the
// package at the end.
//
//   1. Layout (cell_picture.cpp, picture_store.cpp, png_check.cpp): the pictures are checked
//      on several threads, once for the same bytes (PictureStore); write_image_to_cell notes
//      each at its cell of the sheet's grid, or writes a marker text into the cell. The checks
//      take as long as stages 1 and 2 together, which run on one thread: they run alongside,
//      each picture taken meanwhile for one in the format its header names. A picture that
//      proves otherwise (broken, mostly) makes the export lay out and write its sheets again
//      with the checked pictures, so the workbook is the same as had the checks come first.
//   2. Writing (stand_in_picture.cpp): insert_stand_ins gives libxlsxwriter, for each format
//      among a sheet's pictures, a stand-in of that format whose header says 120 × 90 pixels at
//      96 DPI. libxlsxwriter writes one drawing part for each sheet that has pictures
//      (drawing_part) and one image part for each stand-in.
//   3. Anchors (drawing_anchors.h): each drawing part is written anew with an anchor for each
//      picture in its own cell at the display size, pointed at the picture's own relationship
//      (PicturePlan::write_drawing, PicturePlan::embed_for).
//   4. Image parts (picture_plan.cpp): each distinct picture gets an image part of its own and
//      each drawing a relationships part that names them; libxlsxwriter's stand-ins go.
//
// The package's last pass (package_finish.h) reads and writes the archive for stages 3 and 4.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QSize>
#include <QString>

#include <xlsxwriter/common.h>

#include "extract_types.h"
#include "picture_bytes.h"

struct lxw_worksheet;
class QImageReader;

namespace velmora::tasks {
class CancelToken;
}

namespace velmora::xlsx {

class SheetGrid;

// ---- Stage 1: checked pictures, placed on the grid -------------------------------------------

// PNG, JPEG, GIF and BMP are checked by decoding them, and libxlsxwriter takes stand-ins of
// their own format. EMF and WMF (pasted diagrams and charts), which Qt does not decode, are
// checked by their headers and stand in as PNG.
enum class PictureFormat { Png, Jpeg, Gif, Bmp, Emf, Wmf };

struct PreparedPicture {
    // The bytes to store: the document's own, read again from its package when the workbook is
    // written, or their conversion (smaller, or to PNG), from the export's spool.
    PictureBytes data;
    PictureFormat format = PictureFormat::Png;
};

// Pictures converted for the workbook, in one file of the export's scratch folder until the
// package is written: a batch's smaller photographs together take hundreds of megabytes.
class PictureSpool {
public:
    explicit PictureSpool(const QString& folder);
    ~PictureSpool();
    PictureSpool(const PictureSpool&) = delete;
    PictureSpool& operator=(const PictureSpool&) = delete;

    // Appends `bytes` (from any thread); gives them as kept here, or nothing when they cannot
    // be written.
    PictureBytes add(const QByteArray& bytes);

    struct File;

private:
    std::shared_ptr<File> file_;
};

// Each picture is checked (picture_bytes_to_store) and kept as it is when it is a PNG, JPEG,
// GIF, BMP, EMF or WMF, or converted to PNG when it is another format Qt reads. The same bytes
// (the same picture in both sheets) are prepared once.
class PictureStore {
public:
    // Pictures with a side over `picture_size` pixels are stored smaller (0: none). Converted
    // pictures wait in a spool in `spool_folder`, or in memory when none is given.
    explicit PictureStore(int picture_size = 0, const QString& spool_folder = {});
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // The picture for these bytes, or nullptr when they cannot be shown.
    std::shared_ptr<const PreparedPicture> prepare(const PictureBytes& bytes);
    // The bytes of the pictures prepared, each once.
    qint64 stored_size() const;
    // Begins checking every picture of the results on `jobs` threads (0 = one per processor)
    // of their own and returns at once: prepare() meanwhile gives each picture in the format
    // its header names (stored_format_by_header), its bytes still empty, or nullptr when no
    // format can be named. At one job, the pictures are checked before it returns, one by one.
    // A cancel (`cancel`, may be null) stops the checks: the verdicts are then not to be used.
    void begin_checks(const QList<ExtractResult>& results, int jobs,
                      const tasks::CancelToken* cancel = nullptr);
    // Waits for the checks begun. True when each picture proved whole in the format named for
    // it, or no picture where none was named: the pictures given out now hold their bytes.
    // False otherwise: prepare() now gives the checked pictures, and what was laid out with
    // the others must be laid out again.
    bool end_checks();

private:
    struct Entry {
        PictureBytes pinned; // keeps the bytes, and so their identity, alive
        std::shared_ptr<const PreparedPicture> picture;
    };
    struct Checks;

    // Checks every picture of the results on `jobs` threads, so that prepare() then finds each
    // one ready.
    void prepare_all(const QList<ExtractResult>& results, int jobs,
                     const tasks::CancelToken* cancel);
    // The results' pictures not in the store yet, each once.
    std::vector<PictureBytes> fresh_pictures(const QList<ExtractResult>& results) const;
    // The picture to store for `bytes`, read from where they are kept; nullptr when there is
    // none. Safe on several threads at once.
    std::shared_ptr<const PreparedPicture> checked(const PictureBytes& bytes) const;

    int picture_size_;
    std::shared_ptr<PictureSpool> spool_;
    std::unordered_map<const void*, Entry> by_identity_;
    std::unique_ptr<Checks> checks_; // while checks begun are not waited for
};

// Pixels (4 bytes each) that a picture may have: a photograph of 134 megapixels. Larger
// pictures are refused, except JPEGs, which are checked at an eighth of their size.
inline constexpr qint64 kMaxDecodedBytes = 512ll << 20;
// Pixels a JPEG may have: a gigapixel, 128 MiB at an eighth of its size. A JPEG of a few bytes
// can claim 60,000 × 60,000 pixels, and its decoder then spends seconds on them.
inline constexpr qint64 kMaxJpegPixels = 1ll << 30;

// The bytes to store for `bytes` and their format, each checked as cheaply as proves it whole:
// - PNG, kept as it is: png_is_whole;
// - JPEG, kept as it is: its first rows decoded where jpeg_scan_runs_to_end, else decoded at an
//   eighth of its size, which still decodes all its data; refused unread beyond kMaxJpegPixels,
//   and when the decoder gives up (no image data, broken headers or tables);
// - EMF and WMF, kept as they are: their records (metafile_is_whole), as Qt reads no metafile;
// - GIF and BMP (its rows within the file: bmp_is_whole), kept as they are, and any other
//   format Qt reads, stored as PNG: decoded whole; refused when Qt cannot decode them or their
//   pixels are beyond kMaxDecodedBytes.
// A picture whose long side is over `picture_size` pixels (0: none is) is stored smaller
// (smaller_picture) instead of as it is; a metafile, drawn at any size, is always kept.
bool picture_bytes_to_store(const QByteArray& bytes, QByteArray* out, PictureFormat* format,
                            int picture_size = 0);

// Whether `size` has a side over `picture_size` (0: no size is over it).
bool is_larger_than(QSize size, int picture_size);
// `size` with its long side at `long_side`, its aspect ratio kept.
QSize scaled_to(QSize size, int long_side);

// The picture `reader` reads, of `size` as its header says, stored with its long side at
// `picture_size`: decoded (a JPEG by its decoder's own scaling), resampled, turned as its EXIF
// orientation says, and encoded without metadata: a JPEG (`from_jpeg`) as JPEG at quality 85,
// another picture as PNG where it has transparency or few colours (line art), else as JPEG.
// Empty when the picture cannot be decoded.
QByteArray smaller_picture(QImageReader& reader, QSize size, bool from_jpeg, int picture_size,
                           PictureFormat* format);

// Whether a JPEG is a single baseline or extended scan whose data runs, past nothing but
// restart markers, to the end of the image or of its bytes: then its decoder refuses it exactly
// when it refuses its headers and first rows, and reading the rest can be spared.
bool jpeg_scan_runs_to_end(const QByteArray& bytes);

// A metafile's records walked to their end record, each within the file (and, for an EMF,
// within the size its header gives); spreadsheet programs show nothing for any other.
bool metafile_is_whole(const QByteArray& bytes, PictureFormat format);

// A BMP's headers and pixel rows within its bytes (run-length coded rows up to their end).
bool bmp_is_whole(const QByteArray& bytes);

// Whether a PNG is one that libpng reads whole, checked without making its pixels: every chunk
// there up to IEND and no critical chunk with a wrong checksum or of an unknown kind; a header
// of a colour type and bit depth PNG has, no side over 1,000,000 pixels, within
// kMaxDecodedBytes; a palette before the data where the colour type needs one; image data, in
// one run of IDAT chunks, that inflates without error to every row the header promises, each
// row with a filter PNG has (0 to 4). Sets *size to the picture's size when it is whole.
bool png_is_whole(const QByteArray& bytes, QSize* size);

// The format `bytes` would be stored in by its header alone, as picture_bytes_to_store names
// it when they prove whole: EMF or WMF (metafile_format), PNG by its signature, or by the
// format Qt's reader reads from the first bytes (JPEG, GIF and BMP; any other as PNG). Nothing
// when Qt names no format: such bytes are never a picture.
std::optional<PictureFormat> stored_format_by_header(const QByteArray& bytes);

// EMF or WMF by the header: an EMF's header record (type 1, at least 88 bytes, " EMF" at
// offset 40), or a WMF's placeable header (key 0x9AC6CDD7) before a standard one, or a standard
// header alone (type 1 or 2, 9 words, version 0x0100 or 0x0300); nothing for other bytes.
std::optional<PictureFormat> metafile_format(const QByteArray& bytes);

// Lays the picture of an ImageRecord over the cell (row, col), counted from 1, and leaves the
// cell empty and centred; or writes "[无图片]" / "[图片错误]" into the cell. Never fails.
void write_image_to_cell(SheetGrid& ws, int row, int col, const ImageRecord& image_data,
                         PictureStore& pictures);

// The texts a picture cell holds instead of a picture: no image data, or data that cannot be
// made into a picture.
QString no_picture_marker();
QString picture_error_marker();

// ---- Stage 2: stand-ins for libxlsxwriter ------------------------------------------------------

// A picture libxlsxwriter reads as 120 × 90 pixels at 96 DPI, in `format`: the extent it
// writes is then the display size. It only ever reads its header; its pixels are never shown.
const QByteArray& stand_in_picture(PictureFormat format);

// The stand-ins as files in a folder, each written once when first wanted: libxlsxwriter reads
// a picture given by its file without the temporary file it makes for each picture given as
// bytes, which for thousands of pictures took longer than writing their cells.
class StandInFiles {
public:
    explicit StandInFiles(const QString& folder);
    // The stand-in file of `format` as libxlsxwriter opens it; empty when it cannot be written.
    const QByteArray& file(PictureFormat format);

private:
    QString folder_;
    std::map<std::string, QByteArray> files_; // by extension
};

// Puts the stand-in of `format` at the cell (row, col), counted from 1, moving and sizing with
// its cell.
lxw_error insert_stand_in(lxw_worksheet* ws, int row, int col, PictureFormat format,
                          StandInFiles& stand_ins);

// Gives libxlsxwriter one stand-in of each format among the sheet's pictures, at the cell of
// the first picture of that format: enough for it to give the sheet its drawing part and the
// package the content type of each format. The drawing part is then written whole with every
// picture (PicturePlan::write_drawing): libxlsxwriter reading a stand-in for each picture and
// writing its anchor, to have it rewritten, took longer than writing the anchors at once.
lxw_error insert_stand_ins(lxw_worksheet* ws, const SheetGrid& sheet, StandInFiles& stand_ins);

// The drawing part libxlsxwriter writes for the n-th sheet (from 1) that has pictures.
std::string drawing_part(int n);

// ---- Stages 3 and 4: the pictures in the written package ---------------------------------------

// Display size of a picture in EMU (9525 per pixel): 120 × 90 pixels.
inline constexpr long kPictureWidthEmu = 1143000;
inline constexpr long kPictureHeightEmu = 857250;

// A sheet's pictures and the drawing part the writer gave them.
struct SheetDrawing {
    std::string part;
    const SheetGrid* sheet = nullptr;
};

// An image part to add, its bytes read from where they are kept while the archive is written.
struct ImagePart {
    std::string name;
    const PreparedPicture* picture = nullptr;
    bool deflate = false; // bitmaps and metafiles are uncompressed and worth deflating
};

// What the pictures of the written package become: the relationship each anchor points to,
// the relationships part of each drawing, and the image parts.
class PicturePlan {
public:
    explicit PicturePlan(const std::vector<SheetDrawing>& drawings);

    bool empty() const { return drawings_.empty(); }
    bool is_drawing(const std::string& part) const { return drawings_.count(part) != 0; }
    std::vector<std::string> drawing_parts() const;

    // Stage 3: the relationship of the picture anchored in `drawing` at (col, row), counted
    // from 0 as the anchor counts them; nothing when no picture lies there.
    std::optional<std::string> embed_for(const std::string& drawing, long col, long row);
    // Stage 3 whole: the drawing part `drawing` with an anchor for each of its sheet's
    // pictures, in the order they were placed, as libxlsxwriter would write it and the anchors
    // would be rewritten; it goes to `out` a piece at a time. False when `out` fails.
    bool write_drawing(const std::string& drawing,
                       const std::function<bool(std::string_view)>& out);
    // Stage 4, once every drawing is written: the relationships part of `drawing`.
    std::string drawing_relationships(const std::string& drawing) const;
    // In the order the plan first met each picture (the drawings in the order given).
    std::vector<ImagePart> image_parts() const;
    // [Content_Types].xml with a default content type for every image extension the plan's
    // parts use and it lacks (libxlsxwriter names those of its stand-ins only); nothing when
    // the part is not shaped as expected.
    std::optional<std::string> with_content_types(std::string_view content_types_xml) const;
    // The image parts libxlsxwriter wrote: its stand-ins, the only pictures it was given.
    static bool is_stand_in(const std::string& part);

private:
    struct Drawing {
        const SheetGrid* sheet = nullptr;
        std::map<std::pair<long, long>, const PreparedPicture*> by_cell; // (column, row)
        std::map<const PreparedPicture*, int> relationship_of;           // from 1
        std::vector<std::string> targets;                                // by relationship
    };
    std::map<std::string, Drawing> drawings_;             // by drawing part
    std::map<const PreparedPicture*, std::string> parts_; // each picture's image part
    // The pictures in the order their parts were named, which the package keeps: the order of
    // their addresses would change from one run to the next.
    std::vector<const PreparedPicture*> in_order_;
};

// The file extension and content type of a format's image parts: png, image/png and so on;
// EMF and WMF are emf, image/x-emf and wmf, image/x-wmf.
const char* picture_extension(PictureFormat format);
const char* picture_content_type(PictureFormat format);

} // namespace velmora::xlsx
