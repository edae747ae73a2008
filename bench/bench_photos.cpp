// velmora-cli on reports that carry phone photographs: the time, peak memory and workbook size at
// the default picture size and with --picture-size original, of the same batch in one run.
//
//   build/release/bench/bench_photos [REPORTS=300] [PHOTOS=10] [--distinct N=12] [--tries T=2]
//                                    [--folder DIR] [--no-libreoffice] [--keep]
//
// Makes N distinct photographs in code (4032 × 3024 JPEGs of 3 to 6 MB: gradients under noise,
// which compresses as little as a real photograph) and N distinct reports, each a table of
// PHOTOS photo cells (rules: one IMAGE rule per photo, by number); the other reports of the
// batch are hard links to those N, so that 300 reports of ten photos (some 15 GB of documents)
// take some 600 MB of disk. Each report still holds its own photos as far as velmora-cli can
// tell: it reads each file, and stores each picture, for itself.
//
// Runs, as a user would, interleaved and T times each (the best time, the largest memory):
//   velmora-cli --quiet --rules rules.json --xlsx OUT FOLDER
//   velmora-cli --quiet --rules rules.json --xlsx OUT --picture-size original FOLDER
// and prints for each the wall time, processor time, peak resident memory (wait4) and workbook
// size against the photos' bytes; then has LibreOffice open the default workbook headless (a
// conversion to CSV). A workbook whose pictures pass 4 GiB is refused before writing (exit 3):
// the original run then prints that.
//
// Targets: peak memory at most 400 MiB in both runs; the default workbook at most 8% of the
// photos' bytes, and LibreOffice opens it; the default run no slower than the original one, on
// a batch whose original workbook is written (300 x 10 is refused: run 60 10 for the speeds).
// The run exits with status 1 when a target is missed. --keep leaves the scratch folder (the
// reports and the default workbook) for a closer look, and prints where it is.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "child_run.h"
#include "docx_builder.h"

namespace {

constexpr double kMaxPeakMib = 400;
constexpr double kMaxWorkbookShare = 0.08;

// A phone's photograph: smooth light across the frame under sensor noise, as large as a phone
// writes it (quality 92 to 97 gives 3 to 6 MB at this noise).
QByteArray phone_photo(int seed) {
    constexpr int kWidth = 4032;
    constexpr int kHeight = 3024;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed) * 7919u + 1u);
    const int noise = 24 + (seed % 3) * 8;
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const quint32 r = random.generate();
            const int n0 = static_cast<int>(r & 0xFF) % noise;
            const int n1 = static_cast<int>((r >> 8) & 0xFF) % noise;
            const int n2 = static_cast<int>((r >> 16) & 0xFF) % noise;
            line[x] = qRgb(std::min(255, x * 200 / kWidth + n0),
                           std::min(255, y * 200 / kHeight + n1),
                           std::min(255, (x + y + seed * 300) % 220 + n2));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92 + seed % 6);
    return jpeg;
}

std::string report(int index, const std::vector<QByteArray>& photos, int per_report) {
    velmora::testkit::DocxBuilder doc;
    doc.paragraph("检验报告 " + std::to_string(index));
    std::string rows;
    for (int k = 0; k < per_report; ++k) {
        const std::string id = "rIdP" + std::to_string(k);
        rows += "<w:tr>" + velmora::testkit::cell_xml("<w:p><w:r><w:t>照片 " +
                                                     std::to_string(k + 1) + "</w:t></w:r></w:p>") +
                velmora::testkit::cell_xml("<w:p>" + velmora::testkit::picture_run(id) +
                                           "</w:p>") +
                "</w:tr>";
        const QByteArray& photo = photos[static_cast<std::size_t>(index * per_report + k) %
                                         photos.size()];
        doc.image(id, photo.toStdString(), "media/photo" + std::to_string(k) + ".jpeg",
                  "image/jpeg");
    }
    doc.xml("<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>" + rows + "</w:tbl>");
    return doc.build();
}

struct Run {
    bool written = false;
    bool refused = false;
    double wall = 1e18;
    double cpu = 0;
    double peak_mib = 0;
    double workbook_mib = 0;
    std::string message;
};

void run_once(const QString& folder, const QString& rules, const QString& out,
              const QStringList& extra, Run& run) {
    QFile::remove(out);
    std::vector<std::string> argv{VELMORA_CLI, "--quiet", "--rules", rules.toStdString(),
                                  "--xlsx", out.toStdString()};
    for (const QString& e : extra) {
        argv.push_back(e.toStdString());
    }
    argv.push_back(folder.toStdString());
    const std::string err = (out + QStringLiteral(".stderr")).toStdString();
    const velmora::bench::ChildRun child = velmora::bench::run_child(argv, err);
    QFile messages(QString::fromStdString(err));
    run.message = messages.open(QIODevice::ReadOnly) ? messages.readAll().trimmed().toStdString()
                                                     : std::string();
    run.written = child.exit_status == 0 && QFileInfo::exists(out);
    run.refused = child.exit_status == 3 && !QFileInfo::exists(out);
    run.wall = std::min(run.wall, child.wall_seconds);
    run.cpu = std::max(run.cpu, child.cpu_seconds);
    run.peak_mib = std::max(run.peak_mib, static_cast<double>(child.peak_rss_kib) / 1024);
    run.workbook_mib = static_cast<double>(QFileInfo(out).size()) / (1 << 20);
}

void print(const char* name, const Run& r, double photo_mib) {
    std::printf("%-9s %8.1f s wall %8.1f s cpu %8.1f MiB peak %9.1f MiB workbook (%5.2f%% of the "
                "photos)%s\n",
                name, r.wall, r.cpu, r.peak_mib, r.workbook_mib,
                100.0 * r.workbook_mib / photo_mib,
                r.written ? "" : (r.refused ? "  refused" : "  FAILED"));
    if (!r.written && !r.message.empty()) {
        std::printf("          velmora-cli: %s\n", r.message.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int reports = 300;
    int per_report = 10;
    int distinct = 12;
    int tries = 2;
    QString folder_arg;
    bool libreoffice = true;
    bool keep = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--distinct" && i + 1 < argc) {
            distinct = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--tries" && i + 1 < argc) {
            tries = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--folder" && i + 1 < argc) {
            folder_arg = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--no-libreoffice") {
            libreoffice = false;
        } else if (a == "--keep") {
            keep = true;
        } else {
            numbers.push_back(std::atoi(argv[i]));
        }
    }
    if (numbers.size() > 0) {
        reports = std::max(1, numbers[0]);
    }
    if (numbers.size() > 1) {
        per_report = std::max(1, numbers[1]);
    }
    distinct = std::min(distinct, reports);

    QTemporaryDir scratch(folder_arg.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_photos")
                                               : folder_arg + QStringLiteral("/bench_photos"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 2;
    }
    scratch.setAutoRemove(!keep);
    if (keep) {
        std::printf("scratch folder (kept): %s\n", scratch.path().toLocal8Bit().constData());
    }
    const QString folder = scratch.filePath(QStringLiteral("reports"));
    QDir().mkpath(folder);

    std::printf("photos: %d distinct 4032 x 3024 JPEGs, made in code\n", distinct);
    std::fflush(stdout);
    std::vector<QByteArray> photos;
    for (int p = 0; p < distinct; ++p) {
        photos.push_back(phone_photo(p));
    }
    qint64 photo_bytes = 0;
    qint64 document_bytes = 0;
    std::vector<qint64> report_photo_bytes;
    for (int r = 0; r < distinct; ++r) {
        const std::string bytes = report(r, photos, per_report);
        QFile f(folder + QStringLiteral("/report_%1.docx").arg(r, 5, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size())) {
            std::fprintf(stderr, "cannot write the reports\n");
            return 2;
        }
        qint64 in_report = 0;
        for (int k = 0; k < per_report; ++k) {
            in_report +=
                photos[static_cast<std::size_t>(r * per_report + k) % photos.size()].size();
        }
        report_photo_bytes.push_back(in_report);
    }
    // The rest are hard links to the distinct reports.
    for (int r = 0; r < reports; ++r) {
        const int original = r % distinct;
        const QString name = folder + QStringLiteral("/report_%1.docx").arg(r, 5, 10, QLatin1Char('0'));
        if (r >= distinct) {
            const QString target = folder + QStringLiteral("/report_%1.docx")
                                                .arg(original, 5, 10, QLatin1Char('0'));
            if (::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) !=
                0) {
                std::perror("link");
                return 2;
            }
        }
        photo_bytes += report_photo_bytes[static_cast<std::size_t>(original)];
        document_bytes += QFileInfo(name).size();
    }
    const double photo_mib = static_cast<double>(photo_bytes) / (1 << 20);
    std::printf("batch: %d reports x %d photos (%d distinct reports, the rest hard links): "
                "%.0f MiB of documents, %.0f MiB of photos (%.1f MB each on average)\n",
                reports, per_report, distinct, static_cast<double>(document_bytes) / (1 << 20),
                photo_mib, static_cast<double>(photo_bytes) / (reports * per_report) / 1e6);

    QString rules_json = QStringLiteral("{\"version\": 1, \"rules\": [");
    for (int k = 0; k < per_report; ++k) {
        rules_json += QStringLiteral("%1{\"name\": \"照片%2\", \"type\": \"IMAGE\", \"image_index\": %3}")
                          .arg(k > 0 ? QStringLiteral(", ") : QString())
                          .arg(k + 1)
                          .arg(k);
    }
    rules_json += QStringLiteral("]}");
    const QString rules = scratch.filePath(QStringLiteral("rules.json"));
    QFile rf(rules);
    if (!rf.open(QIODevice::WriteOnly)) {
        return 2;
    }
    rf.write(rules_json.toUtf8());
    rf.close();

    Run by_default;
    Run original;
    const QString default_out = scratch.filePath(QStringLiteral("default.xlsx"));
    const QString original_out = scratch.filePath(QStringLiteral("original.xlsx"));
    for (int t = 0; t < tries; ++t) {
        run_once(folder, rules, default_out, {}, by_default);
        run_once(folder, rules, original_out,
                 {QStringLiteral("--picture-size"), QStringLiteral("original")}, original);
        QFile::remove(original_out); // disk: only the default workbook is looked at again
    }
    std::printf("\n");
    print("default", by_default, photo_mib);
    print("original", original, photo_mib);

    bool ok = by_default.written && (original.written || original.refused);
    const double share = by_default.workbook_mib / photo_mib;
    std::printf("\ntargets: peak <= %.0f MiB (default %.0f, original %.0f) %s; default workbook "
                "<= %.0f%% of the photos (%.2f%%) %s; ",
                kMaxPeakMib, by_default.peak_mib, original.peak_mib,
                std::max(by_default.peak_mib, original.peak_mib) <= kMaxPeakMib ? "ok" : "MISSED",
                kMaxWorkbookShare * 100, share * 100, share <= kMaxWorkbookShare ? "ok" : "MISSED");
    ok = ok && std::max(by_default.peak_mib, original.peak_mib) <= kMaxPeakMib &&
         share <= kMaxWorkbookShare;
    if (original.written) {
        std::printf("default no slower than original (%.2fx) %s\n", by_default.wall / original.wall,
                    by_default.wall <= original.wall ? "ok" : "MISSED");
        ok = ok && by_default.wall <= original.wall;
    } else {
        // A refusal stops before the pictures are written: its time says nothing of writing them.
        std::printf("the speeds are compared on a batch whose original workbook fits (e.g. 60 10)\n");
    }

    if (libreoffice && by_default.written) {
        QProcess office;
        office.setWorkingDirectory(scratch.path());
        office.start(QStringLiteral("soffice"),
                     {QStringLiteral("-env:UserInstallation=file://") + scratch.filePath(QStringLiteral("lo")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral("csv"), QStringLiteral("--outdir"), scratch.filePath(QStringLiteral("csv")),
                      default_out});
        const bool finished = office.waitForFinished(60 * 60 * 1000);
        const bool opened =
            finished && QFileInfo(scratch.filePath(QStringLiteral("csv/default.csv"))).size() > 0;
        std::printf("LibreOffice opens the default workbook: %s\n", opened ? "yes" : "NO");
        ok = ok && opened;
    }
    return ok ? 0 : 1;
}
