#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs, and nothing that is
# already there. Usage: scripts/install-deps.sh build|run|package|test
set -euo pipefail

build_pkgs=(g++ cmake ninja-build pkg-config qtbase5-dev qtbase5-dev-tools
            libzip-dev libpugixml-dev libxlsxwriter-dev zlib1g-dev libdeflate-dev)
# Chinese glyphs for the window and Qt's own words in Chinese (qtbase_zh_CN.qm); the image
# plugins let pictures in TIFF or WebP reach the workbook.
run_pkgs=(fonts-noto-cjk qttranslations5-l10n qt5-image-formats-plugins)
# LibreOffice Writer converts old .doc files and Calc opens the written workbooks; the tests
# do both for real, and look at Calc's printed pages (poppler-utils' pdftoppm, python3-pil).
# clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzz targets that
# test.sh runs briefly. python3-docx (with python3-pil) generates the corpus of the peer
# benchmark, bench_peer.
test_pkgs=(libgtest-dev python3 python3-openpyxl python3-pil python3-docx poppler-utils
           libreoffice-writer libreoffice-calc clang libclang-rt-dev)
# The Debian package: Debian's build flags, and dpkg-shlibdeps with `file`, which CPack runs.
package_pkgs=(dpkg-dev file)
# What checks the package.
check_pkgs=(lintian desktop-file-utils appstream)
# The Windows build (scripts/windows/): MinGW-w64 and MinGW's zlib, Debian's source packages of
# Qt and the libraries (dpkg-source, patch; Qt's configure is Perl, its tools are built with the
# native compiler), Qt's Chinese catalogue, NSIS for the installer.
windows_pkgs=(g++ make perl patch dpkg-dev cmake ninja-build pkg-config
              g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
              qttranslations5-l10n nsis)
# Testing it under Wine on a virtual screen, driven with xdotool (Chinese paths pasted through
# xclip: typed, Wine drops characters) and photographed with ImageMagick, with a CJK font to
# install into the Wine prefix and the zh_CN locale (locales) it runs in; LibreOffice Writer
# makes the old .doc file it reads.
windows_test_pkgs=(wine wine64 xvfb openbox xdotool xclip imagemagick fonts-noto-cjk locales
                   libreoffice-writer)

case "${1:-build}" in
  build) want=("${build_pkgs[@]}") ;;
  run)   want=("${build_pkgs[@]}" "${run_pkgs[@]}") ;;
  package) want=("${build_pkgs[@]}" "${package_pkgs[@]}") ;;
  test)  want=("${build_pkgs[@]}" "${run_pkgs[@]}" "${test_pkgs[@]}" "${package_pkgs[@]}"
               "${check_pkgs[@]}") ;;
  windows) want=("${windows_pkgs[@]}") ;;
  windows-test) want=("${build_pkgs[@]}" "${windows_pkgs[@]}" "${windows_test_pkgs[@]}") ;;
  *) echo "usage: $0 build|run|package|test|windows|windows-test" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
