#pragma once
// Old binary .doc files are read by converting them to .docx with an installed LibreOffice,
// headless, in a private temporary folder that is removed afterwards.

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace velmora {

struct LegacyOptions {
    // Each file gets this long; a batch of n files gets n times as long.
    int timeout_ms_per_file = 60000;
    // Called with the file name of each document as its conversion starts.
    std::function<void(const QString& file_name)> on_converting;
};

class LegacyConverter {
public:
    explicit LegacyConverter(LegacyOptions options = {});
    ~LegacyConverter();
    LegacyConverter(const LegacyConverter&) = delete;
    LegacyConverter& operator=(const LegacyConverter&) = delete;

    // soffice or libreoffice on PATH, or in LibreOffice's usual folders on Windows; empty when
    // none is installed. Looked up on each call, so that an installation is seen at once.
    static QString find_office();

    struct Converted {
        QString docx_path; // the converted package, in this converter's temporary folder
        QString error;     // why it failed, when docx_path is empty
    };
    // Converts all files in one LibreOffice run. The converted files live until the converter
    // is destroyed or the next call.
    QList<Converted> convert(const QStringList& paths);

private:
    LegacyOptions options_;
    std::unique_ptr<QTemporaryDir> work_;
};

} // namespace velmora
