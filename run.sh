#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop window.
# ./run.sh cli ARGS... runs the batch command instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --parallel
if [[ "${1:-}" == "cli" ]]; then
  shift
  exec build/release/cli/velmora-cli "$@"
fi
exec build/release/app/velmora "$@"
