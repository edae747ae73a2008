#include "eight_rules_file.h"

#include <cstdio>

#include "bench_rules.h"
#include "rules_file.h"

namespace velmora::bench {

bool write_eight_rules(const QString& path) {
    QString error;
    if (!write_rules_file(path, eight_rules(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace velmora::bench
