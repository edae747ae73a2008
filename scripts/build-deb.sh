#!/usr/bin/env bash
# Builds the Debian package in build/release (the folder ./run.sh uses) and prints its path.
# Compiler and linker flags are Debian's own hardening flags (dpkg-buildflags); dates inside the
# package come from the last commit, so the same commit gives the same package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package

# Debian's flags without their -g -O2: the release build type chooses the optimisation, and the
# package ships no debugging symbols.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
export DEB_CXXFLAGS_MAINT_STRIP="-g -O2" DEB_CFLAGS_MAINT_STRIP="-g -O2"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
if git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
      "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_C_FLAGS=$cflags" \
      "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >/dev/null
cmake --build build/release --parallel
(cd build/release && cpack -G DEB >/dev/null)
ls "$PWD"/build/release/velmora_*.deb
