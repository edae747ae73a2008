#pragma once
// Process set-up for the reading of many packages.

namespace velmora {

// To be called first thing in main, before any thread starts: names the system's own time zone
// in TZ where nothing names one (Linux). glibc, told nothing, looks at /etc/localtime again at
// every local time it converts, and libzip converts the time of every entry of every package it
// opens: some twenty file lookups a document. Named, the zone is read once; every local time
// stays the one the system gives, and child processes read the same zone.
void settle_time_zone();

} // namespace velmora
