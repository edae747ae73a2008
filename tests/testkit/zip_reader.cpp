/*
 * Loads an entire archive into memory through libzip, all or nothing; looking up one part reads
 * them all, then searches by exact name.
 */
#include "zip_reader.h"

#include <zip.h>

#include <QFile>

namespace velmora::testkit {

std::vector<ZipEntry> read_zip(const QString& path) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za) {
        return {};
    }
    std::vector<ZipEntry> entries;
    bool ok = true;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(za, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_file_t* f = nullptr;
        // If either call fails, no part is open, so the break leaves only the archive to release.
        ok = zip_stat_index(za, index, 0, &st) == 0 && (f = zip_fopen_index(za, index, 0));
        if (!ok) {
            break;
        }
        ZipEntry e;
        e.name = st.name;
        e.deflate = st.comp_method != ZIP_CM_STORE;
        e.data.resize(static_cast<std::size_t>(st.size));
        // A short read ends the loop; the partial entry still gets pushed, but the final return
        // drops the whole list.
        ok = zip_fread(f, e.data.data(), st.size) == static_cast<zip_int64_t>(st.size);
        zip_fclose(f);
        entries.push_back(std::move(e));
    }
    zip_discard(za);
    return ok ? entries : std::vector<ZipEntry>();
}

std::string zip_part(const QString& path, const std::string& name) {
    // With duplicate names the first wins.
    for (ZipEntry& e : read_zip(path)) {
        if (e.name == name) {
            return std::move(e.data);
        }
    }
    return {};
}

} // namespace velmora::testkit
