#include "package_finish.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <zip.h>

#include "drawing_anchors.h"
#include "native_path.h"
#include "picture_store.h"
#include "workbook_model.h"

namespace velmora::xlsx {
namespace {

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool starts_with(std::string_view s, std::string_view start) {
    return s.substr(0, std::min(s.size(), start.size())) == start;
}

bool is_xml_part(std::string_view name) {
    return ends_with(name, ".xml") || ends_with(name, ".rels");
}
bool is_drawing_part(std::string_view name) {
    return starts_with(name, "xl/drawings/drawing") && ends_with(name, ".xml");
}

// The relationships part of a part: a/b.xml -> a/_rels/b.xml.rels.
std::string rels_of(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(slash + 1) + ".rels";
}

// A relationship's target, relative to the part that holds it, as a part name.
std::string resolve(const std::string& source_part, const std::string& target) {
    if (starts_with(target, "/")) {
        return target.substr(1);
    }
    std::vector<std::string> segments;
    const auto slash = source_part.rfind('/');
    std::string path =
        (slash == std::string::npos ? std::string() : source_part.substr(0, slash + 1)) + target;
    std::size_t at = 0;
    while (at <= path.size()) {
        const auto next = std::min(path.find('/', at), path.size());
        const std::string seg = path.substr(at, next - at);
        if (seg == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        at = next + 1;
    }
    std::string out;
    for (const std::string& s : segments) {
        out += (out.empty() ? "" : "/") + s;
    }
    return out;
}

std::string_view local_name(const char* name) {
    const std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Id -> target part of every relationship in a relationships part.
std::map<std::string, std::string> relationships(const std::string& source_part,
                                                 const std::string& rels_xml) {
    std::map<std::string, std::string> out;
    pugi::xml_document doc;
    if (!doc.load_buffer(rels_xml.data(), rels_xml.size())) {
        return out;
    }
    for (pugi::xml_node r : doc.document_element().children()) {
        if (local_name(r.name()) == "Relationship") {
            out[r.attribute("Id").value()] = resolve(source_part, r.attribute("Target").value());
        }
    }
    return out;
}

// The worksheet parts in the workbook's sheet order.
std::vector<std::string> sheet_parts(const std::string& workbook_xml,
                                     const std::map<std::string, std::string>& rels) {
    std::vector<std::string> out;
    pugi::xml_document doc;
    if (!doc.load_buffer(workbook_xml.data(), workbook_xml.size())) {
        return out;
    }
    for (pugi::xml_node n : doc.document_element().children()) {
        if (local_name(n.name()) != "sheets") {
            continue;
        }
        for (pugi::xml_node s : n.children()) {
            for (pugi::xml_attribute a : s.attributes()) {
                if (std::string_view(a.name()) == "r:id" || local_name(a.name()) == "id") {
                    const auto it = rels.find(a.value());
                    out.push_back(it == rels.end() ? std::string() : it->second);
                }
            }
        }
    }
    return out;
}

std::optional<std::string> read_entry(zip_t* za, zip_uint64_t index, zip_uint64_t size) {
    zip_file_t* f = zip_fopen_index(za, index, 0);
    if (!f) {
        return std::nullopt;
    }
    std::string data(size, '\0');
    const zip_int64_t got = zip_fread(f, data.data(), size);
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != size) {
        return std::nullopt;
    }
    return data;
}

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
    Finisher(zip_t* za, const WorkbookModel& model)
        : za_(za)
        , model_(model) {}

    FinishOutcome run();

private:
    FinishOutcome check_and_rewrite();
    FinishOutcome map_media();
    FinishOutcome replace_media();
    bool replace(zip_uint64_t index, const char* data, std::size_t size);

    zip_t* za_;
    const WorkbookModel& model_;
    std::map<std::string, std::string> small_parts_;        // workbook and relationships parts
    std::map<std::string, std::vector<AnchorRef>> anchors_; // by drawing part
    std::map<std::string, const PreparedPicture*> media_;   // by media part
    std::vector<std::unique_ptr<std::string>> new_parts_;   // alive until the archive is written
};

FinishOutcome Finisher::run() {
    FinishOutcome out = check_and_rewrite();
    if (out.error.isEmpty()) {
        out = map_media();
    }
    if (out.error.isEmpty()) {
        out = replace_media();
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
        std::optional<std::string> xml = read_entry(za_, index, st.size);
        if (!xml) {
            return zip_failure(za_);
        }
        if (!xml_part_complete(*xml)) {
            return FinishOutcome{QStringLiteral("incomplete part"), 0,
                                 QString::fromStdString(name)};
        }
        if (ends_with(name, ".rels") || name == "xl/workbook.xml") {
            small_parts_[name] = std::move(*xml);
            continue;
        }
        if (!is_drawing_part(name)) {
            continue;
        }
        std::optional<std::string> fixed =
            rewrite_anchors(*xml, kPictureWidthEmu, kPictureHeightEmu, &anchors_[name]);
        if (!fixed) {
            return unexpected(name);
        }
        new_parts_.push_back(std::make_unique<std::string>(std::move(*fixed)));
        if (!replace(index, new_parts_.back()->data(), new_parts_.back()->size())) {
            return zip_failure(za_);
        }
    }
    return {};
}

// Which picture each media part stands in for: sheet -> drawing -> anchor's cell -> picture,
// and anchor's image relationship -> media part.
FinishOutcome Finisher::map_media() {
    if (anchors_.empty()) {
        return {};
    }
    const std::string workbook = "xl/workbook.xml";
    const auto sheets = sheet_parts(small_parts_[workbook],
                                    relationships(workbook, small_parts_[rels_of(workbook)]));
    if (sheets.size() != model_.sheets().size()) {
        return unexpected("sheet count");
    }
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const auto it = small_parts_.find(rels_of(sheets[s]));
        if (it == small_parts_.end()) {
            continue;
        }
        std::map<std::pair<long, long>, const PreparedPicture*> by_cell;
        for (const PicturePlacement& p : model_.sheets()[s]->pictures()) {
            by_cell[{p.col - 1, p.row - 1}] = p.picture.get();
        }
        for (const auto& [id, drawing] : relationships(sheets[s], it->second)) {
            const auto anchors = anchors_.find(drawing);
            if (anchors == anchors_.end()) {
                continue;
            }
            const auto images = relationships(drawing, small_parts_[rels_of(drawing)]);
            for (const AnchorRef& a : anchors->second) {
                const auto picture = by_cell.find({a.col, a.row});
                const auto media = images.find(a.embed);
                if (picture == by_cell.end() || media == images.end()) {
                    return unexpected(drawing);
                }
                const PreparedPicture*& slot = media_[media->second];
                if (slot && slot != picture->second) {
                    return unexpected(media->second);
                }
                slot = picture->second;
            }
        }
    }
    return {};
}

FinishOutcome Finisher::replace_media() {
    std::size_t replaced = 0;
    const zip_int64_t n = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < n && replaced < media_.size(); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(za_, index, 0);
        const auto it = name ? media_.find(name) : media_.end();
        if (it == media_.end()) {
            continue;
        }
        const PreparedPicture& p = *it->second;
        if (!replace(index, p.data.constData(), static_cast<std::size_t>(p.data.size()))) {
            return zip_failure(za_);
        }
        // A bitmap is uncompressed and worth deflating; the other formats are not.
        const zip_int32_t method = p.format == PictureFormat::Bmp ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        if (zip_set_file_compression(za_, index, method, 0) != 0) {
            return zip_failure(za_);
        }
        ++replaced;
    }
    if (replaced != media_.size()) {
        return unexpected("media parts");
    }
    return {};
}

bool Finisher::replace(zip_uint64_t index, const char* data, std::size_t size) {
    zip_source_t* src = zip_source_buffer(za_, data, size, 0);
    if (!src || zip_file_replace(za_, index, src, 0) != 0) {
        zip_source_free(src);
        return false;
    }
    return true;
}

} // namespace

bool xml_part_complete(std::string_view xml) {
    std::size_t at = 0;
    // Skip the declaration, comments and white space before the root element.
    while (true) {
        at = xml.find('<', at);
        if (at == std::string_view::npos || at + 1 >= xml.size()) {
            return false;
        }
        if (xml[at + 1] != '?' && xml[at + 1] != '!') {
            break;
        }
        at = xml.find('>', at);
        if (at == std::string_view::npos) {
            return false;
        }
    }
    const std::size_t name_end = xml.find_first_of(" \t\r\n/>", at + 1);
    if (name_end == std::string_view::npos) {
        return false;
    }
    const std::string_view root = xml.substr(at + 1, name_end - at - 1);
    const std::size_t end = xml.find_last_not_of(" \t\r\n");
    const std::string_view body = xml.substr(0, end + 1);
    if (ends_with(body, "/>") && xml.find('>', at) == end) {
        return true; // the root alone, self-closed
    }
    return ends_with(body, "</" + std::string(root) + ">");
}

FinishOutcome finish_package(const QString& path, const WorkbookModel& model) {
    int zerr = 0;
    zip_t* za = zip_open(native_path(path).constData(), 0, &zerr);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        FinishOutcome out{QString::fromUtf8(zip_error_strerror(&e)), zip_error_code_system(&e), {}};
        zip_error_fini(&e);
        return out;
    }
    Finisher finisher(za, model);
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
