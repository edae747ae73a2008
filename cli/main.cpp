// velmora-cli: the engine without a window, for scripts, scheduled jobs and large batches.

#include <cstdio>

#include <QCoreApplication>

#ifdef _WIN32
#include <windows.h>
#endif

#include "cli_options.h"
#include "outline_report.h"
#include "run.h"
#include "temporaries.h"

namespace {

void print_err(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

#ifdef _WIN32
// Every text goes out as UTF-8; a Chinese Windows console reads GBK unless told otherwise. The
// console is shared with the shell that started us, so its code page is given back at the end.
class Utf8Console {
public:
    Utf8Console()
        : previous_(GetConsoleOutputCP()) {
        SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console() {
        if (previous_ != 0) {
            SetConsoleOutputCP(previous_);
        }
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;
};
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    const Utf8Console console;
#endif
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
    if (!options.outline.isEmpty()) {
        return velmora::cli::print_outline(options.outline, options.text);
    }
    return velmora::cli::run(options);
}
