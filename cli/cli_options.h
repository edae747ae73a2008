#pragma once

#include <QString>
#include <QStringList>

namespace velmora::cli {

struct CliOptions {
    QStringList inputs;
    QString rules;
    QString template_path;
    QString dump_rules;
    QString xlsx;
    QString json;
    QString outline;   // print this document's structure and do nothing else
    bool text = false; // the outline as text instead of JSON
    bool preview = false;
    bool quiet = false;
    bool times = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name. On bad usage gives false with a message.
bool parse_options(const QStringList& args, CliOptions* options, QString* error);

QString usage_text();

} // namespace velmora::cli
