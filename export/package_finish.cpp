#include "package_finish.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zip.h>

#include "drawing_anchors.h"
#include "native_path.h"

namespace velmora::xlsx {
namespace {

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool is_xml_part(std::string_view name) {
    return ends_with(name, ".xml") || ends_with(name, ".rels");
}

bool is_drawing_part(std::string_view name) {
    constexpr std::string_view prefix = "xl/drawings/drawing";
    return name.substr(0, std::min(name.size(), prefix.size())) == prefix &&
           ends_with(name, ".xml");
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
    std::size_t end = xml.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) {
        return false;
    }
    const std::string_view body = xml.substr(0, end + 1);
    if (ends_with(body, "/>") && xml.find('>', at) == end) {
        return true; // the root alone, self-closed
    }
    return ends_with(body, "</" + std::string(root) + ">");
}

FinishOutcome finish_package(const QString& path) {
    int zerr = 0;
    zip_t* za = zip_open(native_path(path).constData(), 0, &zerr);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        FinishOutcome out{QString::fromUtf8(zip_error_strerror(&e)), zip_error_code_system(&e), {}};
        zip_error_fini(&e);
        return out;
    }
    // The rewritten drawings stay here until the archive is written.
    std::vector<std::unique_ptr<std::string>> parts;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(za, index, 0, &st) != 0 || !is_xml_part(st.name)) {
            continue;
        }
        const QString name = QString::fromUtf8(st.name);
        std::optional<std::string> xml = read_entry(za, index, st.size);
        if (!xml) {
            const FinishOutcome out = zip_failure(za);
            zip_discard(za);
            return out;
        }
        if (!xml_part_complete(*xml)) {
            zip_discard(za);
            return FinishOutcome{QStringLiteral("incomplete part ") + name, 0, name};
        }
        if (!is_drawing_part(st.name)) {
            continue;
        }
        std::optional<std::string> fixed =
            rewrite_anchors(*xml, kPictureWidthEmu, kPictureHeightEmu);
        if (!fixed) {
            zip_discard(za);
            return FinishOutcome{QStringLiteral("unexpected drawing part ") + name, 0, {}};
        }
        parts.push_back(std::make_unique<std::string>(std::move(*fixed)));
        zip_source_t* src = zip_source_buffer(za, parts.back()->data(), parts.back()->size(), 0);
        if (!src || zip_file_replace(za, index, src, 0) != 0) {
            zip_source_free(src);
            const FinishOutcome out = zip_failure(za);
            zip_discard(za);
            return out;
        }
    }
    if (parts.empty()) {
        zip_discard(za); // nothing changed: the file stays exactly as written
        return {};
    }
    if (zip_close(za) != 0) {
        const FinishOutcome out = zip_failure(za);
        zip_discard(za);
        return out;
    }
    return {};
}

} // namespace velmora::xlsx
