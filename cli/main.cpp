// velmora-cli: the engine without a window, for scripts, scheduled jobs and large batches.

#include <cstdio>
#include <new>

#include <QCoreApplication>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#endif

#include "cli_options.h"
#include "outline_report.h"
#include "run.h"
#include "signal_stop.h"
#include "temporaries.h"
#include "time_zone_setup.h"

namespace {

void print_err(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void say_stale_removed(const QString& path) {
    print_err(QStringLiteral("velmora-cli: 已删除之前中断的运行留下的临时文件 %1").arg(path));
}

// The arguments as the system gave them, where it gives bytes: a file name that is not UTF-8
// survives only so. Empty where arguments are text (Windows) or Qt took some for itself.
QList<QByteArray> native_arguments(int argc, char** argv, const QStringList& args) {
    QList<QByteArray> native;
#ifndef _WIN32
    for (int i = 1; i < argc; ++i) {
        native << QByteArray(argv[i]);
    }
    if (native.size() != args.size()) {
        return {};
    }
    for (int i = 0; i < args.size(); ++i) {
        if (QFile::decodeName(native[i]) != args[i]) {
            return {};
        }
    }
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    Q_UNUSED(args);
#endif
    return native;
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

// The command's work, with the console set up for it; its exit status.
int run_command(int argc, char** argv) {
#ifdef _WIN32
    const Utf8Console console;
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    const QStringList args = app.arguments().mid(1);
    const velmora::Result<velmora::cli::CliOptions> parsed =
        velmora::cli::parse_options(args, native_arguments(argc, argv, args));
    if (!parsed) {
        print_err(QStringLiteral("velmora-cli: %1").arg(parsed.error().text));
        print_err(QStringLiteral("Try 'velmora-cli --help'."));
        return velmora::cli::kExitUsage;
    }
    const velmora::cli::CliOptions& options = parsed.value();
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
    return velmora::cli::run(options, &velmora::cli::signal_stop());
}

} // namespace

int main(int argc, char** argv) {
    velmora::settle_time_zone(); // before any thread starts
    // A signal stops the run, which removes its temporaries as it unwinds; then the process
    // ends as the signal would have ended it.
    velmora::cli::stop_on_signals();
    velmora::io::set_stale_notice(&say_stale_removed);
    int status = velmora::cli::kExitWriteFailed;
    // Memory that runs out anywhere (a hostile document, a limit on the address space) ends
    // the run with a message: its temporaries are gone by the time the failure arrives here,
    // and no output has replaced an earlier file.
    try {
        status = run_command(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("velmora-cli: 内存不足，运行已停止（未完成的输出已删除）\n", stderr);
    }
    velmora::cli::end_as_signalled();
    return status;
}
