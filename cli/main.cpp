// velmora-cli: the engine without a window, for scripts, scheduled jobs and large batches.

#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "cli_options.h"
#include "json_report.h"
#include "word_processor.h"

using namespace velmora;

namespace {

enum Exit { kOk = 0, kLoadErrors = 1, kUsage = 2, kWriteFailed = 3 };

void print_err(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    std::fprintf(stderr, "%s\n", utf8.constData());
}

// Writes `bytes` to `path` ('-' is standard output) without ever leaving a half-written file.
bool write_output(const QString& path, const QByteArray& bytes, QString* error) {
    if (path == QLatin1String("-")) {
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        std::fflush(stdout);
        return true;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("无法写入 %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    cli::CliOptions options;
    QString error;
    if (!cli::parse_options(app.arguments().mid(1), &options, &error)) {
        print_err(QStringLiteral("velmora-cli: %1").arg(error));
        print_err(QStringLiteral("Try 'velmora-cli --help'."));
        return kUsage;
    }
    if (options.help) {
        std::fputs(cli::usage_text().toUtf8().constData(), stdout);
        return kOk;
    }
    if (options.version) {
        std::printf("velmora-cli %s\n", VELMORA_VERSION);
        return kOk;
    }

    WordProcessor processor;
    QStringList load_errors;
    for (const QString& input : options.inputs) {
        const AddOutcome outcome = QFileInfo(input).isDir()
                                       ? processor.add_documents_from_folder(input)
                                       : processor.add_document(input);
        load_errors += outcome.errors;
    }
    for (const QString& e : load_errors) {
        print_err(e);
    }

    QList<ExtractResult> results;
    if (!options.json.isEmpty()) {
        if (!write_output(options.json, cli::json_report(processor.documents, load_errors, results),
                          &error)) {
            print_err(error);
            return kWriteFailed;
        }
    }
    return load_errors.isEmpty() ? kOk : kLoadErrors;
}
