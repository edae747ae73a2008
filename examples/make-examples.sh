#!/usr/bin/env bash
# Builds velmora-cli and the sample generator in build/release, then writes the sample reports
# and their template to examples/out/ (see the README's "Try it").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_EXAMPLES=ON >/dev/null
cmake --build build/release --parallel --target velmora-cli make_examples
build/release/examples/make_examples examples/out
