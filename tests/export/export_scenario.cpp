// Writes the workbook of one test scenario, and its input pictures, into a folder:
//   export_scenario NAME FOLDER  ->  FOLDER/NAME.xlsx, FOLDER/NAME.pictures/<picture>.bin
// Prints the exporter's error text and exits 1 when the export fails.

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "excel_exporter.h"
#include "scenarios.h"

// Exits 2 for a wrong argument count or an unknown scenario, before anything is written, and 1
// when a picture or the workbook fails. Pictures go first, so a failed export leaves them in the
// folder.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: export_scenario NAME FOLDER\n");
        return 2;
    }
    velmora::exportkit::Scenario s;
    if (!velmora::exportkit::build_scenario(argv[1], &s)) {
        std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString pictures = folder + QLatin1Char('/') + name + QStringLiteral(".pictures");
    // Creates missing parents too, so FOLDER need not exist beforehand; this runs even for a
    // scenario without pictures.
    QDir().mkpath(pictures);
    for (const auto& [picture, bytes] : s.pictures) {
        QFile f(pictures + QLatin1Char('/') + QString::fromStdString(picture) +
                QStringLiteral(".bin"));
        // Comparing with the full size makes a partial write fail as well as an error (-1); an
        // empty picture passes with 0 bytes.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            return 1;
        }
    }
    velmora::ExportOptions options;
    options.include_detail = s.include_detail;
    // Scenarios that list no unread files leave options.unread as it was constructed.
    for (const auto& [path, reason] : s.unread) {
        options.unread << velmora::UnreadFile{path, reason};
    }
    const auto out = velmora::export_results(
        folder + QLatin1Char('/') + name + QStringLiteral(".xlsx"), s.results, options);
    if (!out) {
        std::fprintf(stderr, "%s\n", out.error().text.toUtf8().constData());
        return 1;
    }
    return 0;
}
