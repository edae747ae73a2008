#include "package_finish.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <zip.h>

#include <QFile>

#include "content_types.h"
#include "native_path.h"
#include "package_source.h"
#include "picture_read_ahead.h"
#include "part_names.h"
#include "temporaries.h"

namespace velmora::xlsx {
namespace {

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool is_xml_part(std::string_view name) {
    return ends_with(name, ".xml") || ends_with(name, ".rels");
}

// Parts are read a piece at a time: a sheet of many rows is tens of megabytes.
constexpr zip_uint64_t kPiece = zip_uint64_t{1} << 20;

enum class ReadResult { Done, ReadError, Stopped };

ReadResult read_in_pieces(zip_t* za, zip_uint64_t index,
                          const std::function<bool(std::string_view)>& piece) {
    zip_file_t* f = zip_fopen_index(za, index, 0);
    if (!f) {
        return ReadResult::ReadError;
    }
    std::string buffer(kPiece, '\0');
    ReadResult result = ReadResult::Done;
    while (true) {
        const zip_int64_t got = zip_fread(f, buffer.data(), kPiece);
        if (got < 0) {
            result = ReadResult::ReadError;
            break;
        }
        if (got == 0) {
            break;
        }
        if (!piece(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            result = ReadResult::Stopped;
            break;
        }
    }
    zip_fclose(f);
    return result;
}

// An image part's bytes, read from where they are kept only when libzip opens the source to
// write them, and dropped once it closes it: one picture is in memory at a time, however many
// the workbook holds. Bytes that a document keeps deflated, as Word and most writers keep
// pictures, go in as that deflated data: libzip copies a source that says it is deflated
// without inflating, checking or deflating it again.
class LazyPicture {
public:
    LazyPicture(PictureBytes bytes, const std::unique_ptr<PictureReadAhead>& ahead,
                std::size_t index)
        : bytes_(std::move(bytes))
        , deflated_(bytes_.deflated())
        , ahead_(ahead)
        , index_(index) {
        zip_error_init(&error_);
    }
    ~LazyPicture() { zip_error_fini(&error_); }

    // The source of the `index`-th image part, whose bytes `ahead` reads ahead once it is
    // there; *item says how to read them.
    static zip_source_t* source(zip_t* za, const PictureBytes& bytes,
                                const std::unique_ptr<PictureReadAhead>& ahead, std::size_t index,
                                PictureReadAhead::Item* item) {
        auto* self = new LazyPicture(bytes, ahead, index);
        *item = PictureReadAhead::Item{bytes, self->deflated_.has_value()};
        zip_source_t* src = zip_source_function(za, &LazyPicture::callback, self);
        if (!src) {
            delete self;
        }
        return src;
    }

private:
    qint64 expected_size() const { return deflated_ ? deflated_->deflated_size : bytes_.size(); }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        auto* self = static_cast<LazyPicture*>(state);
        switch (cmd) {
        case ZIP_SOURCE_OPEN: {
            // Read ahead at the first opening only: a later one is not the next in order.
            std::optional<QByteArray> ahead;
            if (self->ahead_ && !self->opened_) {
                ahead = self->ahead_->take(self->index_);
            }
            self->opened_ = true;
            self->held_ = ahead
                              ? std::move(*ahead)
                              : PictureReadAhead::read({self->bytes_, self->deflated_.has_value()});
            self->at_ = 0;
            if (self->held_.size() != self->expected_size()) {
                // Gone from where it was kept since it was checked.
                zip_error_set(&self->error_, ZIP_ER_READ, EIO);
                return -1;
            }
            return 0;
        }
        case ZIP_SOURCE_READ: {
            const auto left = static_cast<zip_uint64_t>(self->held_.size() - self->at_);
            const zip_uint64_t n = std::min(len, left);
            std::memcpy(data, self->held_.constData() + self->at_, n);
            self->at_ += static_cast<qint64>(n);
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            self->held_ = QByteArray();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = static_cast<zip_uint64_t>(self->bytes_.size());
            st->valid |= ZIP_STAT_SIZE;
            if (self->deflated_) {
                st->comp_size = static_cast<zip_uint64_t>(self->deflated_->deflated_size);
                st->comp_method = ZIP_CM_DEFLATE;
                st->crc = self->deflated_->crc;
                st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error_, data, len);
        case ZIP_SOURCE_FREE:
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    PictureBytes bytes_;
    std::optional<DeflatedForm> deflated_;
    const std::unique_ptr<PictureReadAhead>& ahead_;
    std::size_t index_;
    bool opened_ = false;
    QByteArray held_;
    qint64 at_ = 0;
    zip_error_t error_;
};

FinishOutcome zip_failure(zip_t* za) {
    return FinishOutcome{
        QString::fromUtf8(zip_strerror(za)), zip_error_code_system(zip_get_error(za)), {}};
}

FinishOutcome unexpected(const std::string& what) {
    return FinishOutcome{
        QStringLiteral("unexpected package: ") + QString::fromStdString(what), 0, {}};
}

class Finisher {
public:
    Finisher(zip_t* za, const std::vector<SheetDrawing>& drawings, QString scratch_folder,
             const tasks::CancelToken* cancel)
        : za_(za)
        , plan_(drawings)
        , scratch_folder_(std::move(scratch_folder))
        , cancel_(cancel) {}

    FinishOutcome run();

private:
    FinishOutcome check_and_rewrite();
    FinishOutcome write_drawing(zip_uint64_t index, const std::string& name);
    FinishOutcome add_pictures();
    FinishOutcome declare_content_types();
    bool replace(zip_uint64_t index, zip_source_t* src);

    zip_t* za_;
    PicturePlan plan_;
    QString scratch_folder_;
    std::set<std::string> drawings_rewritten_;
    std::vector<std::unique_ptr<io::TempFile>> rewritten_; // until the archive is written
    std::vector<std::unique_ptr<std::string>> generated_;  // likewise
    const tasks::CancelToken* cancel_;
    std::unique_ptr<PictureReadAhead> ahead_; // while the archive is written
};

FinishOutcome Finisher::run() {
    FinishOutcome out = check_and_rewrite();
    if (out.error.isEmpty() && !plan_.empty()) {
        out = add_pictures();
    }
    return out;
}

FinishOutcome Finisher::check_and_rewrite() {
    const zip_int64_t n = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(za_, index, 0, &st) != 0) {
            return zip_failure(za_);
        }
        const std::string name = st.name;
        if (!is_xml_part(name)) {
            continue;
        }
        if (plan_.is_drawing(name)) {
            // Written anew, whatever libxlsxwriter wrote there.
            const FinishOutcome out = write_drawing(index, name);
            if (!out.error.isEmpty()) {
                return out;
            }
            continue;
        }
        XmlEnds ends;
        if (read_in_pieces(za_, index, [&](std::string_view piece) {
                ends.feed(piece);
                return true;
            }) != ReadResult::Done) {
            return zip_failure(za_);
        }
        if (!ends.complete()) {
            return FinishOutcome{QStringLiteral("incomplete part"), 0,
                                 QString::fromStdString(name)};
        }
    }
    return {};
}

FinishOutcome Finisher::write_drawing(zip_uint64_t index, const std::string& name) {
    int error_number = 0;
    auto temp = io::TempFile::create(scratch_folder_, QStringLiteral("drawing.xml"), &error_number);
    if (!temp) {
        return FinishOutcome{QStringLiteral("temporary file"), error_number, {}};
    }
    auto file = std::make_unique<QFile>(temp->path());
    if (!file->open(QIODevice::WriteOnly)) {
        return FinishOutcome{QStringLiteral("temporary file: ") + file->errorString(), errno, {}};
    }
    bool written = true;
    const bool planned = plan_.write_drawing(name, [&](std::string_view out) {
        written = file->write(out.data(), static_cast<qint64>(out.size())) ==
                  static_cast<qint64>(out.size());
        return written;
    });
    if (!written || !file->flush()) {
        return FinishOutcome{QStringLiteral("temporary file: ") + file->errorString(), errno, {}};
    }
    if (!planned) {
        return unexpected(name);
    }
    file->close();
    if (!replace(index, zip_source_file(za_, native_path(file->fileName()).constData(), 0, -1))) {
        return zip_failure(za_);
    }
    rewritten_.push_back(std::move(temp));
    drawings_rewritten_.insert(name);
    return {};
}

// Each drawing's relationships, one image part per picture, read from where it is kept while
// the archive is written; the stand-ins go.
FinishOutcome Finisher::add_pictures() {
    for (const std::string& drawing : plan_.drawing_parts()) {
        if (drawings_rewritten_.count(drawing) == 0) {
            return unexpected(drawing);
        }
        const zip_int64_t index = zip_name_locate(za_, opc::rels_of(drawing).c_str(), 0);
        generated_.push_back(std::make_unique<std::string>(plan_.drawing_relationships(drawing)));
        const std::string& xml = *generated_.back();
        if (index < 0 || !replace(static_cast<zip_uint64_t>(index),
                                  zip_source_buffer(za_, xml.data(), xml.size(), 0))) {
            return unexpected(opc::rels_of(drawing));
        }
    }
    FinishOutcome declared = declare_content_types();
    if (!declared.error.isEmpty()) {
        return declared;
    }
    const zip_int64_t written = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < written; ++i) {
        const char* name = zip_get_name(za_, static_cast<zip_uint64_t>(i), 0);
        if (name && PicturePlan::is_stand_in(name) &&
            zip_delete(za_, static_cast<zip_uint64_t>(i)) != 0) {
            return zip_failure(za_);
        }
    }
    std::vector<PictureReadAhead::Item> items;
    for (const ImagePart& part : plan_.image_parts()) {
        PictureReadAhead::Item item;
        zip_source_t* src =
            LazyPicture::source(za_, part.picture->data, ahead_, items.size(), &item);
        const bool deflated = item.deflated;
        items.push_back(std::move(item));
        const zip_int64_t index = src ? zip_file_add(za_, part.name.c_str(), src, 0) : -1;
        if (index < 0) {
            zip_source_free(src);
            return zip_failure(za_);
        }
        // Deflated data keeps the compression it comes with.
        const zip_int32_t method = deflated       ? ZIP_CM_DEFAULT
                                   : part.deflate ? ZIP_CM_DEFLATE
                                                  : ZIP_CM_STORE;
        if (zip_set_file_compression(za_, static_cast<zip_uint64_t>(index), method, 0) != 0) {
            return zip_failure(za_);
        }
    }
    ahead_ = std::make_unique<PictureReadAhead>(std::move(items), cancel_);
    return {};
}

// Image parts of a format libxlsxwriter was given no stand-in of (EMF, WMF) need their content
// type declared.
FinishOutcome Finisher::declare_content_types() {
    const std::string name = opc::kContentTypesPart;
    const zip_int64_t index = zip_name_locate(za_, name.c_str(), 0);
    std::string xml;
    if (index < 0 ||
        read_in_pieces(za_, static_cast<zip_uint64_t>(index), [&](std::string_view piece) {
            xml.append(piece);
            return true;
        }) != ReadResult::Done) {
        return unexpected(name);
    }
    const auto declared = plan_.with_content_types(xml);
    if (!declared) {
        return unexpected(name);
    }
    if (*declared == xml) {
        return {};
    }
    generated_.push_back(std::make_unique<std::string>(*declared));
    const std::string& out = *generated_.back();
    if (!replace(static_cast<zip_uint64_t>(index),
                 zip_source_buffer(za_, out.data(), out.size(), 0))) {
        return zip_failure(za_);
    }
    return {};
}

// An XML part written here is deflated at the fastest level. Measured on the XML of a workbook
// of 200 reports: level 1 takes about a third of the time of level 6 for about a third more
// compressed bytes, half a per cent of a workbook that is mostly pictures; libzip's default, 9,
// takes nearly twice as long as 6 for a tenth fewer bytes.
constexpr zip_uint32_t kXmlDeflateLevel = 1;

// The part at `index` gets new contents. It goes out and comes back under its name: libzip
// keeps its default level for a part that was deflated before, whatever level it is given.
bool Finisher::replace(zip_uint64_t index, zip_source_t* src) {
    const char* found = src ? zip_get_name(za_, index, ZIP_FL_ENC_RAW) : nullptr;
    const std::string name = found ? found : "";
    zip_int64_t added = -1;
    if (found && zip_delete(za_, index) == 0) {
        added = zip_file_add(za_, name.c_str(), src, ZIP_FL_ENC_RAW);
    }
    if (added < 0) {
        zip_source_free(src);
        return false;
    }
    return zip_set_file_compression(za_, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE,
                                    kXmlDeflateLevel) == 0;
}

} // namespace

void XmlEnds::feed(std::string_view piece) {
    size_ += piece.size();
    if (head_.size() < kKeep) {
        head_.append(piece.substr(0, kKeep - head_.size()));
    }
    tail_.append(piece);
    if (tail_.size() > 2 * kKeep) {
        tail_.erase(0, tail_.size() - kKeep);
    }
}

bool XmlEnds::complete() const {
    const std::string_view head = head_;
    std::size_t at = 0;
    // Skip the declaration, comments and white space before the root element.
    while (true) {
        at = head.find('<', at);
        if (at == std::string_view::npos || at + 1 >= head.size()) {
            return false;
        }
        if (head[at + 1] != '?' && head[at + 1] != '!') {
            break;
        }
        at = head.find('>', at);
        if (at == std::string_view::npos) {
            return false;
        }
    }
    const std::size_t name_end = head.find_first_of(" \t\r\n/>", at + 1);
    if (name_end == std::string_view::npos) {
        return false;
    }
    const std::string root(head.substr(at + 1, name_end - at - 1));
    const std::string_view tail = tail_;
    const std::size_t end = tail.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) {
        return false;
    }
    const std::string_view body = tail.substr(0, end + 1);
    // The root alone, self-closed, when the whole part is in view.
    if (size_ <= kKeep && ends_with(body, "/>") && head.find('>', at) == end) {
        return true;
    }
    return ends_with(body, "</" + root + ">");
}

FinishOutcome finish_package(const QString& path, const std::vector<SheetDrawing>& drawings,
                             const QString& scratch_folder, const tasks::CancelToken* cancel) {
    zip_error_t e;
    zip_error_init(&e);
    std::exception_ptr thrown; // met in the package's callbacks, rethrown past libzip
    zip_source_t* source = rewritable_package(path, cancel, &thrown, &e);
    zip_t* za = source ? zip_open_from_source(source, 0, &e) : nullptr;
    if (!za) {
        zip_source_free(source);
        FinishOutcome out{QString::fromUtf8(zip_error_strerror(&e)), zip_error_code_system(&e), {}};
        zip_error_fini(&e);
        if (thrown) {
            std::rethrow_exception(thrown);
        }
        return out;
    }
    zip_error_fini(&e);
    // Discarded however this ends, an exception included: that removes the rewrite's temporary.
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(za, &zip_discard);
    Finisher finisher(za, drawings, scratch_folder, cancel);
    const FinishOutcome out = finisher.run();
    if (!out.error.isEmpty()) {
        return out;
    }
    // Unchanged (no pictures): zip_close leaves the file exactly as written.
    if (zip_close(za) != 0) {
        const FinishOutcome failed = zip_failure(za);
        archive.reset();
        if (thrown) {
            std::rethrow_exception(thrown);
        }
        return failed;
    }
    (void)archive.release(); // closed
    return {};
}

} // namespace velmora::xlsx
