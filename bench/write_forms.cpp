// Writes the benchmark's form documents into a folder, for trying the window by hand and for
// scripts/screenshot.sh.
//
//   build/release/bench/write_forms FOLDER [N=5]

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>

#include "form_generator.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: write_forms FOLDER [N=5]\n");
        return 2;
    }
    const int n = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const qint64 bytes = velmora::bench::write_form_documents(QString::fromLocal8Bit(argv[1]), n);
    std::printf("%d documents, %lld bytes\n", n, static_cast<long long>(bytes));
    return 0;
}
