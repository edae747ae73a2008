#!/usr/bin/env bash
# Makes the Windows installer from this checkout, on Debian 12, as root or through sudo:
#
#   scripts/windows/build.sh        prints build/windows/Velmora-Setup-VERSION.exe on its last line
#
# The first run cross-builds Qt and the libraries from Debian's source packages
# (scripts/windows/build-deps.sh: some 50 minutes of processor time, kept in
# ~/.cache/velmora-windows);
# later runs reuse them and take a few minutes. The programs are built with the CMake preset
# windows-mingw in build/windows, installed into a staging folder and packed by NSIS.
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix=$(scripts/windows/build-deps.sh | tail -n 1)
export VELMORA_WINDOWS_DEPS=$prefix
cmake --preset windows-mingw >/dev/null
cmake --build --preset windows-mingw --target installer
ls "$PWD"/build/windows/Velmora-Setup-*.exe | tail -n 1
