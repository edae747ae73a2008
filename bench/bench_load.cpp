// Loading cost of the document set.
//
//   build/release/bench/bench_load [N=200]
//
// Generates N form documents, then times (a) merely reading the files and inflating the parts
// the reader needs and (b) DocumentSet::add on each, in the same run, best of five; and compares
// the heap the loaded documents hold with the size of the files. Times are CPU times.

#include <malloc.h>

#include <ctime>
#include <cstdio>
#include <string>

#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "form_generator.h"
#include "document_set.h"

using namespace velmora;
// CPU time of the process: on a shared machine wall time mostly measures the neighbours.
struct Clock {
    using time_point = double;
    static double now() {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
};

namespace {

// What the reader must at least do: read the file and inflate the parts it reads (the package
// and main part relationships, the content types, the main part, the header and footer, the
// pictures).
bool reader_needs(const char* name) {
    const std::string n = name;
    return n == "[Content_Types].xml" || n == "_rels/.rels" || n == "word/document.xml" ||
           n == "word/_rels/document.xml.rels" || n.rfind("word/media/", 0) == 0 ||
           n.rfind("word/header", 0) == 0 || n.rfind("word/footer", 0) == 0;
}

__attribute__((noinline)) std::size_t read_and_inflate(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(),
                                                 static_cast<zip_uint64_t>(bytes.size()), 0, &ze);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &ze);
    std::size_t total = 0;
    std::string buffer;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        if (!reader_needs(st.name)) {
            continue;
        }
        buffer.resize(st.size);
        zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        total += static_cast<std::size_t>(zip_fread(zf, buffer.data(), st.size));
        zip_fclose(zf);
    }
    zip_close(za);
    zip_error_fini(&ze);
    return total;
}

double seconds_since(Clock::time_point start) {
    return Clock::now() - start;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir dir;
    const qint64 total_size = bench::write_form_documents(dir.path(), n);
    QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    for (QString& f : files) {
        f = dir.path() + QLatin1Char('/') + f;
    }

    double best_read = 1e9;
    double best_load = 1e9;
    long heap_held = 0;
    for (int round = 0; round < 5; ++round) {
        auto start = Clock::now();
        std::size_t inflated = 0;
        for (const QString& f : files) {
            inflated += read_and_inflate(f);
        }
        best_read = std::min(best_read, seconds_since(start));
        (void)inflated;

        malloc_trim(0);
        const long heap_before = static_cast<long>(mallinfo2().uordblks);
        DocumentSet set;
        start = Clock::now();
        for (const QString& f : files) {
            set.add({FilePath::from_text(f)});
        }
        best_load = std::min(best_load, seconds_since(start));
        heap_held = static_cast<long>(mallinfo2().uordblks) - heap_before;
        if (static_cast<int>(set.size()) != n) {
            std::fprintf(stderr, "only %zu of %d documents loaded\n", set.size(), n);
            return 1;
        }
    }

    const double avg_size = static_cast<double>(total_size) / n;
    const double held_per_doc = static_cast<double>(heap_held) / n;
    std::printf("documents                %d (%.1f KiB each on disk)\n", n, avg_size / 1024);
    std::printf("read+inflate             %.2f ms/doc\n", best_read / n * 1000);
    std::printf("add                      %.2f ms/doc\n", best_load / n * 1000);
    std::printf("load / read+inflate      %.2f   (target <= 2.5)\n", best_load / best_read);
    std::printf("heap held per document   %.1f KiB   (target <= file size + 32 KiB = %.1f KiB)\n",
                held_per_doc / 1024, (avg_size + 32 * 1024) / 1024);
    std::printf("peak resident memory     %.1f MiB   (files on disk: %.1f MiB)\n",
                static_cast<double>(bench::peak_rss_bytes()) / (1 << 20),
                static_cast<double>(total_size) / (1 << 20));
    return 0;
}
