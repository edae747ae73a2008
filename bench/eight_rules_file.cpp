/*
 * Passes the list from eight_rules() to write_rules_file and turns the Status into a bool,
 * printing any error.
 */
#include "eight_rules_file.h"

#include <cstdio>

#include "bench_rules.h"
#include "rules_file.h"

namespace velmora::bench {

bool write_eight_rules(const QString& path) {
    const Status written = write_rules_file(path, eight_rules());
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error().text));
    }
    return static_cast<bool>(written);
}

} // namespace velmora::bench
