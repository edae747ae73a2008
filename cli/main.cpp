// velmora-cli: the engine without a window, for scripts, scheduled jobs and large batches.

#include <cstdio>

#include <QCoreApplication>

#include "cli_options.h"
#include "run.h"
#include "temporaries.h"

namespace {

void print_err(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    // An interrupted run leaves no temporary file behind.
    velmora::io::remove_on_signals();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    velmora::cli::CliOptions options;
    QString error;
    if (!velmora::cli::parse_options(app.arguments().mid(1), &options, &error)) {
        print_err(QStringLiteral("velmora-cli: %1").arg(error));
        print_err(QStringLiteral("Try 'velmora-cli --help'."));
        return velmora::cli::kExitUsage;
    }
    if (options.help) {
        std::fputs(velmora::cli::usage_text().toUtf8().constData(), stdout);
        return velmora::cli::kExitOk;
    }
    if (options.version) {
        std::printf("velmora-cli %s\n", VELMORA_VERSION);
        return velmora::cli::kExitOk;
    }
    return velmora::cli::run(options);
}
