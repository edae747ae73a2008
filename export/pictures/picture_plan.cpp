// Stages 3 and 4 as a plan: which relationship each anchor points to and which image parts the
// package gets. package_finish.cpp carries it out on the archive.

#include "pictures.h"

#include "drawing_anchors.h"
#include "relationship_types.h"
#include "sheet_grid.h"
#include "xlsx_writer.h"

namespace velmora::xlsx {

namespace {

// The slash at the end counts: names are appended to it, relative targets are cut off after it,
// and is_stand_in compares with it.
constexpr std::string_view kMedia = "xl/media/";

} // namespace

std::string drawing_part(int n) {
    return "xl/drawings/drawing" + std::to_string(n) + ".xml";
}

PicturePlan::PicturePlan(const std::vector<SheetDrawing>& drawings) {
    for (const SheetDrawing& d : drawings) {
        Drawing& plan = drawings_[d.part];
        plan.sheet = d.sheet;
        for (const PicturePlacement& p : d.sheet->pictures()) {
            // Placements count from 1 and anchors from 0, so column 3, row 5 is kept under {2, 4}.
            // The plan holds bare pointers, so the pictures must outlive it.
            plan.by_cell[{p.col - 1, p.row - 1}] = p.picture.get();
            // The pointer is the picture's identity: one used in several cells or sheets gets a
            // single part. The entry is already in the map when its size is read, so numbering
            // starts at picture1.
            auto [it, added] = parts_.try_emplace(p.picture.get());
            if (added) {
                it->second = std::string(kMedia) + "picture" + std::to_string(parts_.size()) + "." +
                             picture_extension(p.picture->format);
                in_order_.push_back(p.picture.get());
            }
        }
    }
}

// A sheet without pictures has its drawing listed too, as the constructor makes the entry before
// it looks at the placements.
std::vector<std::string> PicturePlan::drawing_parts() const {
    std::vector<std::string> out;
    for (const auto& [part, plan] : drawings_) {
        out.push_back(part);
    }
    return out;
}

std::optional<std::string> PicturePlan::embed_for(const std::string& drawing, long col, long row) {
    const auto d = drawings_.find(drawing);
    if (d == drawings_.end()) {
        return std::nullopt;
    }
    Drawing& plan = d->second;
    const auto found = plan.by_cell.find({col, row});
    if (found == plan.by_cell.end()) {
        return std::nullopt;
    }
    // Ids are given out on the first request for a picture in this drawing, and a later cell with
    // the same picture gets the same id. Hence drawing_relationships is complete only once all the
    // drawing's cells have been asked for, as write_drawing does.
    auto [it, added] = plan.relationship_of.try_emplace(found->second, 0);
    if (added) {
        // Relative to xl/drawings/.
        plan.targets.push_back("../media/" + parts_[found->second].substr(kMedia.size()));
        it->second = static_cast<int>(plan.targets.size());
    }
    return "rId" + std::to_string(it->second);
}

bool PicturePlan::write_drawing(const std::string& drawing,
                                const std::function<bool(std::string_view)>& out) {
    const auto d = drawings_.find(drawing);
    if (d == drawings_.end() || !d->second.sheet) {
        return false;
    }
    const SheetGrid& sheet = *d->second.sheet;
    std::map<long, double> widths;
    for (const auto& [col, width] : sheet.column_widths()) {
        // The sheet counts columns from 1, SheetPositions from 0.
        widths[col - 1] = writer_column_width(width);
    }
    SheetPositions positions(widths);
    DrawingWriter writer(kPictureWidthEmu, kPictureHeightEmu);
    int n = 0;
    for (const PicturePlacement& p : sheet.pictures()) {
        const long col = p.col - 1;
        const long row = p.row - 1;
        // Looked up by the picture's own cell, before positions.at may move the anchor past a
        // column of no width, since by_cell knows only the original cells.
        const auto embed = embed_for(drawing, col, row);
        if (!embed) {
            return false;
        }
        writer.add(++n, positions.at(col, row), *embed);
        // Some 50 KB at a time: the part of a sheet of many pictures is megabytes.
        if (n % 64 == 0 && !out(writer.take())) {
            return false;
        }
    }
    writer.finish();
    return out(writer.take());
}

std::string PicturePlan::drawing_relationships(const std::string& drawing) const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Relationships xmlns=\"";
    xml += opc::kRelationshipsNamespace;
    xml += "\">";
    const auto d = drawings_.find(drawing);
    const std::vector<std::string> none;
    // The named empty list lets the reference bind either way without a copy; an unknown drawing
    // gets a valid list of no relationships.
    const std::vector<std::string>& targets = d == drawings_.end() ? none : d->second.targets;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // The index plus one is the id embed_for gave this target, so the order of targets must
        // not change.
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" +
               opc::kImageRelationship + "\" Target=\"" + targets[i] + "\"/>";
    }
    return xml + "</Relationships>";
}

std::vector<ImagePart> PicturePlan::image_parts() const {
    std::vector<ImagePart> out;
    for (const PreparedPicture* picture : in_order_) {
        const PictureFormat f = picture->format;
        out.push_back(ImagePart{parts_.at(picture), picture,
                                f == PictureFormat::Bmp || f == PictureFormat::Emf ||
                                    f == PictureFormat::Wmf});
    }
    return out;
}

std::optional<std::string> PicturePlan::with_content_types(std::string_view xml) const {
    constexpr std::string_view kClose = "</Types>";
    const auto close = xml.rfind(kClose);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string defaults;
    for (const PreparedPicture* picture : in_order_) {
        const std::string extension = picture_extension(picture->format);
        const std::string declared = "Extension=\"" + extension + "\"";
        // An extension may be declared only once, so both the given text and the additions so far
        // are searched. With png already declared, two PNGs and two JPEGs add one entry, for jpeg.
        if (xml.find(declared) == std::string_view::npos &&
            defaults.find(declared) == std::string::npos) {
            defaults += "<Default " + declared + " ContentType=\"" +
                        picture_content_type(picture->format) + "\"/>";
        }
    }
    std::string out(xml.substr(0, close));
    return out + defaults + std::string(xml.substr(close));
}

bool PicturePlan::is_stand_in(const std::string& part) {
    return part.compare(0, kMedia.size(), kMedia) == 0;
}

} // namespace velmora::xlsx
