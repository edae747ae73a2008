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
# The threaded tests again under ThreadSanitizer (the task runs, velmora-cli -j, the workbook's
# picture checks beside its writing), in a build of their targets only. A race in the project's
# own code fails the run; tests/tsan.supp lets go only named frames of libraries not built with
# the sanitizer, each with its reason. The window's background runs are not among them yet:
# their queued calls end in Qt frames that still want naming there.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_WERROR=ON \
      -DVELMORA_SANITIZE_THREAD=ON -DVELMORA_BUILD_BENCH=OFF -DVELMORA_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build/tsan --parallel --target tasks_tests cli_tests export_tests
tsan_options="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"
(cd build/tsan && TSAN_OPTIONS="$tsan_options" ctest --output-on-failure --no-tests=error \
   --parallel "$(nproc)" -R '^(OrderedTasks|CliJobs|ChecksBesideWriting|PictureStore)([.]|$)')
# The Debian package, built in build/release and unpacked into a scratch folder.
scripts/check-package.sh
# Each fuzz target for a few seconds on its corpus, in a clang build of its own.
fuzz/run.sh 8
