#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer and
# warnings as errors, and runs every test; then checks the Debian package and runs each fuzz
# target briefly.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build/test --parallel
(cd build/test && ctest --output-on-failure --parallel "$(nproc)" "$@")
# The Debian package, built in build/release and unpacked into a scratch folder.
scripts/check-package.sh
# Each fuzz target for a few seconds on its corpus, in a clang build of its own.
fuzz/run.sh 8
