#pragma once
// Hostile and broken packages that a reader meets in the wild or from an attacker. The tests
// check what each one ends in; the benchmark measures the time and memory each one costs.

#include <string>
#include <vector>

namespace velmora::testkit {

struct HostilePackage {
    std::string name;
    std::string what; // one line for reports
    std::string bytes;
};

// The names of every case, in a fixed order.
std::vector<std::string> hostile_package_names();

// Builds the case of that name (empty bytes when there is none). The bytes stay small, a few
// MiB at most, even where the parts inflate to gigabytes.
HostilePackage hostile_package(const std::string& name);

} // namespace velmora::testkit
