/*
 * Turns two build macros, which must expand to string literals, into QStrings; compilation stops
 * if either is undefined.
 */
#include "app_info.h"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION is defined by the build"
#endif
#ifndef VELMORA_WEBSITE_URL
#error "VELMORA_WEBSITE_URL is defined by the build"
#endif

namespace velmora {

QString app_version() {
    return QStringLiteral(VELMORA_VERSION);
}

QString website_address() {
    return QStringLiteral(VELMORA_WEBSITE_URL);
}

} // namespace velmora
