/*
 * Points an unset TZ at /etc/localtime, on Linux only.
 */
#include "time_zone_setup.h"

#include <cstdlib>

namespace velmora {

void settle_time_zone() {
#ifdef __linux__
    // An empty TZ counts as set and is kept.
    if (std::getenv("TZ") == nullptr) {
        ::setenv("TZ", ":/etc/localtime", 0);
    }
#endif
}

} // namespace velmora
