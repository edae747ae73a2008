#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "excel_exporter.h"
#include "file_path.h"
#include "result.h"

namespace velmora::cli {

struct CliOptions {
    // On Linux by the command line's own bytes, so that a name that is not UTF-8 is found.
    QList<FilePath> inputs;
    QString rules;
    QString template_path;
    QString dump_rules;
    QString suggest_rules; // propose rules from the inputs and write them here
    QString xlsx;
    QString json;
    int jobs = 0;      // 0 = one per processor
    // The workbook's pictures' long side (ExportOptions::picture_size); 0 = as they are.
    int picture_size = kDefaultPictureSize;
    QString outline;   // print this document's structure and do nothing else
    bool text = false; // the outline as text instead of JSON
    bool preview = false;
    bool quiet = false;
    bool times = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name; bad usage fails (Invalid) with a message.
// `native_args`, when given, holds the same arguments as the system's bytes (argv).
Result<CliOptions> parse_options(const QStringList& args,
                                 const QList<QByteArray>& native_args = {});

QString usage_text();

} // namespace velmora::cli
