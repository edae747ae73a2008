#pragma once
// What a fuzz target uses to state a property: a violated one prints why and aborts, which
// libFuzzer reports as a crash with the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::fuzz {

inline void require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "property violated: %s\n", what.c_str());
        std::abort();
    }
}

} // namespace velmora::fuzz
