#include "xlsx_package.h"

#include <pugixml.hpp>
#include <zip.h>

#include <QFile>

namespace velmora::exportkit {

std::string read_part(const QString& xlsx_path, const std::string& name) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(xlsx_path).constData(), ZIP_RDONLY, &error);
    if (!za) {
        return {};
    }
    std::string data;
    zip_stat_t st;
    if (zip_stat(za, name.c_str(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(za, name.c_str(), 0)) {
            data.resize(st.size);
            if (zip_fread(f, data.data(), st.size) != static_cast<zip_int64_t>(st.size)) {
                data.clear();
            }
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return data;
}

std::vector<std::string> part_names(const QString& xlsx_path) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(xlsx_path).constData(), ZIP_RDONLY, &error);
    std::vector<std::string> names;
    if (!za) {
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        names.emplace_back(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    }
    zip_discard(za);
    return names;
}

std::vector<std::string> attribute_values(const std::string& xml, const char* element,
                                          const char* attribute) {
    pugi::xml_document doc;
    std::vector<std::string> out;
    if (!doc.load_buffer(xml.data(), xml.size())) {
        return out;
    }
    const std::string query = std::string("//") + element;
    for (const pugi::xpath_node& n : doc.select_nodes(query.c_str())) {
        out.emplace_back(n.node().attribute(attribute).value());
    }
    return out;
}

} // namespace velmora::exportkit
