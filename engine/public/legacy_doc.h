#pragma once
// Old binary .doc files are read by converting them to .docx with an installed LibreOffice,
// headless, in a private temporary folder that is removed afterwards (legacy_source.h). These
// are the settings of such a conversion.

#include <functional>

#include <QString>

#include "cancel_token.h"

namespace velmora {

struct LegacyOptions {
    // Each file gets this long; a batch of n files gets n times as long.
    int timeout_ms_per_file = 60000;
    // Called with the file name of each document as its conversion starts.
    std::function<void(const QString& file_name)> on_converting;
    // Stops a conversion under way: the office is ended and no file of its run is converted.
    const tasks::CancelToken* cancel = nullptr;
};

} // namespace velmora
