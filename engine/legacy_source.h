#pragma once
// Old .doc files converted by LibreOffice: one office run for a batch (LegacyConverter), and the
// packages that stand in for a batch's compound files (LegacySource).

#include <memory>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>

#include "file_path.h"
#include "legacy_doc.h"
#include "result.h"

namespace velmora::io {
class TempFolder;
}

namespace velmora {

class LegacyConverter {
public:
    explicit LegacyConverter(LegacyOptions options = {});
    ~LegacyConverter();
    LegacyConverter(const LegacyConverter&) = delete;
    LegacyConverter& operator=(const LegacyConverter&) = delete;

    // soffice or libreoffice on PATH, or in LibreOffice's usual folders on Windows; empty when
    // none is installed. Looked up on each call, so that an installation is seen at once.
    static QString find_office();

    // The converted package, in this converter's temporary folder, or why there is none.
    using Converted = Result<QString>;
    // Converts all files in one run of `office` (as find_office gives it). The converted files
    // live until the converter is destroyed or the next call.
    QList<Converted> convert(const QString& office, const QList<FilePath>& paths);

private:
    LegacyOptions options_;
    std::unique_ptr<io::TempFolder> work_;
};

// The packages to read in place of a batch's compound files. A folder walk reads each compound
// file once, notes here what the reader said of it, and has every old .doc among them converted
// in one office run: starting LibreOffice once per file would cost seconds each. Opening a
// document then takes its converted package from here, or the reason there is none. Only
// noting and converting change the source; looking up only reads it.
class LegacySource {
public:
    explicit LegacySource(LegacyOptions options = {});
    ~LegacySource();
    LegacySource(const LegacySource&) = delete;
    LegacySource& operator=(const LegacySource&) = delete;

    // What the reader said of the compound file at `path`: an old .doc (kind NeedsOffice) waits
    // for the next convert_noted(); any other refusal stands as the reason.
    void note(const FilePath& path, const Error& refusal);
    // Converts every old .doc noted since the last call in one office run. Without LibreOffice
    // each keeps the reader's refusal, which names LibreOffice and the way out.
    void convert_noted();
    // The package that stands in for a noted file, or why there is none; nullptr for a file
    // never noted.
    const LegacyConverter::Converted* find(const FilePath& path) const;
    const LegacyOptions& options() const { return options_; }

private:
    LegacyOptions options_;
    QHash<QByteArray, LegacyConverter::Converted> files_; // by the path's native bytes
    QList<FilePath> waiting_;
    // One converter per run: each keeps its run's converted files until the source goes.
    std::vector<std::unique_ptr<LegacyConverter>> runs_;
};

} // namespace velmora
