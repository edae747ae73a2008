#pragma once
// What the program says about itself: its version and its maker's web site, fixed at build time.

#include <QString>

namespace velmora {

QString app_version();
// The program's one setting (the VELMORA_WEBSITE_URL build option).
QString website_address();

} // namespace velmora
