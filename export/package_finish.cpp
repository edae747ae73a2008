#include "package_finish.h"

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <zip.h>

#include <QFile>

#include "drawing_anchors.h"
#include "native_path.h"
#include "package_relationships.h"
#include "package_source.h"
#include "part_names.h"
#include "picture_store.h"
#include "relationship_types.h"
#include "temporaries.h"
#include "workbook_model.h"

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

FinishOutcome zip_failure(zip_t* za) {
    return FinishOutcome{
        QString::fromUtf8(zip_strerror(za)), zip_error_code_system(zip_get_error(za)), {}};
}

FinishOutcome unexpected(const std::string& what) {
    return FinishOutcome{
        QStringLiteral("unexpected package: ") + QString::fromStdString(what), 0, {}};
}

std::string drawing_rels_xml(const std::vector<std::string>& targets) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Relationships xmlns=\"";
    xml += opc::kRelationshipsNamespace;
    xml += "\">";
    for (std::size_t i = 0; i < targets.size(); ++i) {
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" +
               opc::kImageRelationship + "\" Target=\"" + targets[i] + "\"/>";
    }
    return xml + "</Relationships>";
}

// What one drawing part becomes: each picture's relationship, by the cell it lies over.
struct DrawingPlan {
    std::map<std::pair<long, long>, const PreparedPicture*> by_cell; // (column, row) from 0
    std::map<const PreparedPicture*, int> relationship_of;           // from 1
    std::vector<std::string> targets;                                // by relationship
};

class Finisher {
public:
    Finisher(zip_t* za, const WorkbookModel& model, QString scratch_folder)
        : za_(za)
        , model_(model)
        , scratch_folder_(std::move(scratch_folder)) {}

    FinishOutcome run();

private:
    FinishOutcome plan_drawings();
    FinishOutcome check_and_rewrite();
    FinishOutcome rewrite_drawing(zip_uint64_t index, const std::string& name, XmlEnds& ends);
    FinishOutcome add_pictures();
    std::optional<std::string> read_whole(const std::string& name);
    std::optional<std::string> embed_for(DrawingPlan& plan, long col, long row);
    bool replace(zip_uint64_t index, zip_source_t* src);

    zip_t* za_;
    const WorkbookModel& model_;
    std::map<std::string, DrawingPlan> drawings_;         // by drawing part
    std::map<const PreparedPicture*, std::string> parts_; // each picture's image part
    std::vector<std::string> stand_in_parts_;             // libxlsxwriter's, to go
    QString scratch_folder_;
    std::vector<std::unique_ptr<io::TempFile>> rewritten_; // until the archive is written
    std::vector<std::unique_ptr<std::string>> generated_;  // likewise
};

FinishOutcome Finisher::run() {
    FinishOutcome out = plan_drawings();
    if (out.error.isEmpty()) {
        out = check_and_rewrite();
    }
    if (out.error.isEmpty()) {
        out = add_pictures();
    }
    return out;
}

std::optional<std::string> Finisher::read_whole(const std::string& name) {
    const zip_int64_t index = zip_name_locate(za_, name.c_str(), 0);
    if (index < 0) {
        return std::nullopt;
    }
    std::string whole;
    const ReadResult r =
        read_in_pieces(za_, static_cast<zip_uint64_t>(index), [&](std::string_view piece) {
            whole.append(piece);
            return true;
        });
    if (r != ReadResult::Done) {
        return std::nullopt;
    }
    return whole;
}

// Which drawing part belongs to which sheet, and so which picture lies over which cell:
// workbook -> sheet -> its drawing. The stand-ins' image parts are noted to be removed.
FinishOutcome Finisher::plan_drawings() {
    bool any = false;
    for (const auto& sheet : model_.sheets()) {
        any = any || !sheet->pictures().empty();
    }
    if (!any) {
        return {};
    }
    const std::string workbook = "xl/workbook.xml";
    const auto workbook_xml = read_whole(workbook);
    const auto workbook_rels = read_whole(opc::rels_of(workbook));
    if (!workbook_xml || !workbook_rels) {
        return unexpected(workbook);
    }
    const auto sheets = sheet_parts(*workbook_xml, relationships(workbook, *workbook_rels));
    if (sheets.size() != model_.sheets().size()) {
        return unexpected("sheet count");
    }
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const auto& pictures = model_.sheets()[s]->pictures();
        if (pictures.empty()) {
            continue;
        }
        const auto sheet_rels = read_whole(opc::rels_of(sheets[s]));
        std::string drawing;
        for (const auto& [id, target] :
             relationships(sheets[s], sheet_rels.value_or(std::string()))) {
            if (target.find("/drawings/") != std::string::npos) {
                drawing = target;
            }
        }
        const auto drawing_rels =
            drawing.empty() ? std::nullopt : read_whole(opc::rels_of(drawing));
        if (!drawing_rels) {
            return unexpected(sheets[s]);
        }
        for (const auto& [id, target] : relationships(drawing, *drawing_rels)) {
            stand_in_parts_.push_back(target);
        }
        DrawingPlan& plan = drawings_[drawing];
        for (const PicturePlacement& p : pictures) {
            plan.by_cell[{p.col - 1, p.row - 1}] = p.picture.get();
            auto [it, added] = parts_.try_emplace(p.picture.get());
            if (added) {
                it->second = "xl/media/picture" + std::to_string(parts_.size()) + "." +
                             picture_extension(p.picture->format);
            }
        }
    }
    return {};
}

std::optional<std::string> Finisher::embed_for(DrawingPlan& plan, long col, long row) {
    const auto found = plan.by_cell.find({col, row});
    if (found == plan.by_cell.end()) {
        return std::nullopt;
    }
    auto [it, added] = plan.relationship_of.try_emplace(found->second, 0);
    if (added) {
        // Relative to xl/drawings/.
        plan.targets.push_back("../media/" + parts_[found->second].substr(9));
        it->second = static_cast<int>(plan.targets.size());
    }
    return "rId" + std::to_string(it->second);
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
        XmlEnds ends;
        if (drawings_.count(name) != 0) {
            const FinishOutcome out = rewrite_drawing(index, name, ends);
            if (!out.error.isEmpty()) {
                return out;
            }
        } else if (read_in_pieces(za_, index, [&](std::string_view piece) {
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

FinishOutcome Finisher::rewrite_drawing(zip_uint64_t index, const std::string& name,
                                        XmlEnds& ends) {
    int error_number = 0;
    auto temp = io::TempFile::create(scratch_folder_, QStringLiteral("drawing.xml"), &error_number);
    if (!temp) {
        return FinishOutcome{QStringLiteral("temporary file"), error_number, {}};
    }
    auto file = std::make_unique<QFile>(temp->path());
    if (!file->open(QIODevice::WriteOnly)) {
        return FinishOutcome{QStringLiteral("temporary file: ") + file->errorString(), errno, {}};
    }
    DrawingPlan& plan = drawings_[name];
    bool written = true;
    AnchorStream stream(
        kPictureWidthEmu, kPictureHeightEmu,
        [&](long col, long row) { return embed_for(plan, col, row); },
        [&](std::string_view out) {
            written = file->write(out.data(), static_cast<qint64>(out.size())) ==
                      static_cast<qint64>(out.size());
            return written;
        });
    const ReadResult r = read_in_pieces(za_, index, [&](std::string_view piece) {
        ends.feed(piece);
        return stream.feed(piece);
    });
    if (r == ReadResult::ReadError) {
        return zip_failure(za_);
    }
    const bool shaped = r == ReadResult::Done && stream.finish();
    if (!written || !file->flush()) {
        return FinishOutcome{QStringLiteral("temporary file: ") + file->errorString(), errno, {}};
    }
    if (!shaped) {
        return ends.complete() ? unexpected(name)
                               : FinishOutcome{QStringLiteral("incomplete part"), 0,
                                               QString::fromStdString(name)};
    }
    file->close();
    if (!replace(index, zip_source_file(za_, native_path(file->fileName()).constData(), 0, -1))) {
        return zip_failure(za_);
    }
    rewritten_.push_back(std::move(temp));
    return {};
}

// Each drawing's relationships, one image part per picture, read from memory while the
// archive is written; the stand-ins go.
FinishOutcome Finisher::add_pictures() {
    for (const auto& [drawing, plan] : drawings_) {
        const zip_int64_t index = zip_name_locate(za_, opc::rels_of(drawing).c_str(), 0);
        generated_.push_back(std::make_unique<std::string>(drawing_rels_xml(plan.targets)));
        const std::string& xml = *generated_.back();
        if (index < 0 || !replace(static_cast<zip_uint64_t>(index),
                                  zip_source_buffer(za_, xml.data(), xml.size(), 0))) {
            return unexpected(opc::rels_of(drawing));
        }
    }
    for (const std::string& part : stand_in_parts_) {
        const zip_int64_t index = zip_name_locate(za_, part.c_str(), 0);
        if (index >= 0 && zip_delete(za_, static_cast<zip_uint64_t>(index)) != 0) {
            return zip_failure(za_);
        }
    }
    for (const auto& [picture, part] : parts_) {
        zip_source_t* src = zip_source_buffer(za_, picture->data.constData(),
                                              static_cast<zip_uint64_t>(picture->data.size()), 0);
        const zip_int64_t index = src ? zip_file_add(za_, part.c_str(), src, 0) : -1;
        if (index < 0) {
            zip_source_free(src);
            return zip_failure(za_);
        }
        // A bitmap is uncompressed and worth deflating; the other formats are compressed.
        const zip_int32_t method =
            picture->format == PictureFormat::Bmp ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        if (zip_set_file_compression(za_, static_cast<zip_uint64_t>(index), method, 0) != 0) {
            return zip_failure(za_);
        }
    }
    return {};
}

bool Finisher::replace(zip_uint64_t index, zip_source_t* src) {
    if (!src || zip_file_replace(za_, index, src, 0) != 0) {
        zip_source_free(src);
        return false;
    }
    return true;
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

bool xml_part_complete(std::string_view xml) {
    XmlEnds ends;
    ends.feed(xml);
    return ends.complete();
}

FinishOutcome finish_package(const QString& path, const WorkbookModel& model,
                             const QString& scratch_folder) {
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = rewritable_package(path, &e);
    zip_t* za = source ? zip_open_from_source(source, 0, &e) : nullptr;
    if (!za) {
        zip_source_free(source);
        FinishOutcome out{QString::fromUtf8(zip_error_strerror(&e)), zip_error_code_system(&e), {}};
        zip_error_fini(&e);
        return out;
    }
    zip_error_fini(&e);
    Finisher finisher(za, model, scratch_folder);
    const FinishOutcome out = finisher.run();
    if (!out.error.isEmpty()) {
        zip_discard(za);
        return out;
    }
    // Unchanged (no pictures): zip_close leaves the file exactly as written.
    if (zip_close(za) != 0) {
        const FinishOutcome failed = zip_failure(za);
        zip_discard(za);
        return failed;
    }
    return {};
}

} // namespace velmora::xlsx
