#!/usr/bin/env bash
# Cross-builds for 64-bit Windows, from Debian's own source packages, what velmora.exe and
# velmora-cli.exe link with: Qt's base (Core, Gui and Widgets, the Windows platform plugin, the
# Windows Vista style, the GIF, ICO and JPEG image plugins), libzip, pugixml and libxlsxwriter;
# zlib is MinGW's (libz-mingw-w64), Qt's Chinese translation Debian's (qttranslations5-l10n).
# >>> layer
# On top of them, as a layer (below), libdeflate.
# <<< layer
#
#   scripts/windows/build-deps.sh          prints the prefix on its last line
#
# The prefix lies in a cache folder outside the checkout ($VELMORA_WINDOWS_CACHE, by default
# ~/.cache/velmora-windows), named after the source packages' versions, the compiler's and
# this recipe's, and is reused when it is complete. A build that was cut off goes on from the
# last library it finished. Everything but the prefix is written on stderr.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/install-deps.sh" windows >&2

say() { echo "build-deps: $*" >&2; }
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

# Debian's source packages: a deb-src entry for each deb entry of the system's apt sources.
enable_sources() {
  local list=/etc/apt/sources.list.d/velmora-deb-src.sources
  apt-cache showsrc qtbase-opensource-src 2>/dev/null | grep -q '^Version:' && return
  say "adding deb-src entries beside the apt sources ($list)"
  /usr/bin/python3 - "$list" <<'PY' | "${as_root[@]}" tee "$list" >/dev/null
import glob, sys
stanzas = []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if path == sys.argv[1]:
        continue
    for stanza in open(path).read().split("\n\n"):
        lines = stanza.strip().splitlines()
        if "Types: deb" in lines:
            stanzas.append("\n".join("Types: deb-src" if l == "Types: deb" else l for l in lines))
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        for line in open(path):
            words = line.split()
            if words[:1] == ["deb"]:
                uri = next(w for w in words[1:] if not w.startswith("["))
                rest = words[words.index(uri) + 1:]
                stanzas.append("Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s"
                               % (uri, rest[0], " ".join(rest[1:])))
    except (OSError, IndexError, StopIteration):
        pass
print("\n\n".join(stanzas))
PY
  "${as_root[@]}" apt-get update -qq >&2
}

newest_source() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

enable_sources
declare -A version
for package in qtbase-opensource-src libzip pugixml libxlsxwriter; do
  version[$package]=$(newest_source "$package")
  [[ -n "${version[$package]}" ]] || { say "no source package $package"; exit 1; }
done
compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
recipe=$(cat "$0" "$here"/patches/* "$root/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-10)
# >>> layer
# Libraries added once a prefix had been built (Qt takes an hour) are layers on top of it: their
# lines, between these markers, are left out of the prefix's recipe, so that a finished prefix is
# built on, not built again; the layers are redone when their versions or their lines change.
recipe=$(sed '/^# >>> layer$/,/^# <<< layer$/d' "$0" |
           cat - "$here"/patches/* "$root/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-10)
version[libdeflate]=$(newest_source libdeflate)
[[ -n "${version[libdeflate]}" ]] || { say "no source package libdeflate"; exit 1; }
layers=$(sed -n '/^# >>> layer$/,/^# <<< layer$/p' "$0" | sha256sum | cut -c1-10)
layers="layers-libdeflate${version[libdeflate]}-$layers"
layers=${layers//[^A-Za-z0-9.+_-]/_}
# <<< layer
key="qt${version[qtbase-opensource-src]%%+*}-zip${version[libzip]}-pugixml${version[pugixml]}"
key+="-xlsxwriter${version[libxlsxwriter]}-$recipe"
key=${key//[^A-Za-z0-9.+_-]/_}
cache=${VELMORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-windows}
prefix=$cache/$key
work=$cache/$key.work
jobs=$(nproc)

# >>> layer
if [[ -f "$prefix/.complete" && ! -f "$prefix/.done/$layers" ]]; then
  rm "$prefix/.complete" # finished but for the layers, which are built into it below
fi
# <<< layer
if [[ -f "$prefix/.complete" ]]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi
say "building into $prefix (MinGW g++ $compiler, zlib $zlib; $jobs jobs)"
mkdir -p "$prefix/.done" "$work"
started=$SECONDS

# One source package, fetched and unpacked with Debian's patches into $work/NAME.
unpack() {
  local package=$1 name=$2
  rm -rf "${work:?}/$name" "$work/download-$name"
  mkdir -p "$work/download-$name"
  (cd "$work/download-$name" &&
     apt-get source -qq --download-only "$package=${version[$package]}" >/dev/null 2>&1 &&
     dpkg-source -x ./*.dsc "$work/$name" >/dev/null)
  rm -rf "$work/download-$name"
}

step() { # step NAME: false when NAME was finished before
  if [[ -f "$prefix/.done/$1" ]]; then return 1; fi
  say "$1 ..."
  step_started=$SECONDS
}
done_step() {
  touch "$prefix/.done/$1"
  say "$1 done in $(((SECONDS - step_started) / 60)) min $(((SECONDS - step_started) % 60)) s"
}

cmake_library() { # cmake_library NAME CMAKE-OPTIONS...
  local name=$1; shift
  cmake -S "$work/$name" -B "$work/$name-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DVELMORA_WINDOWS_DEPS="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=ON "$@" >&2
  cmake --build "$work/$name-build" --parallel "$jobs" >&2
  cmake --install "$work/$name-build" >&2
}

if step qtbase; then
  unpack qtbase-opensource-src qtbase
  # Debian leaves out the Wintab headers (tablets), SQLite and the IAccessible2 headers: no
  # tablet events, no SQL drivers; accessibility goes through UI Automation.
  (cd "$work/qtbase" && MAKEFLAGS=-j$jobs nice -n 10 ./configure -xplatform win32-g++ \
      -platform linux-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- -prefix "$prefix" \
      -release -opensource -confirm-license -nomake examples -nomake tests \
      -no-opengl -no-dbus -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz \
      -no-feature-tabletevent -no-sql-sqlite -no-sql-odbc >&2)
  make -C "$work/qtbase" sub-src-qmake_all >&2
  # Only the modules and plugins the programs load (with the tools that build them: moc, rcc,
  # uic), a fraction of the whole of qtbase.
  modules=(corelib gui widgets platformsupport platformheaders winmain 3rdparty-libjpeg)
  nice -n 10 make -C "$work/qtbase/src" -j "$jobs" "${modules[@]/#/sub-}" >&2
  make -C "$work/qtbase/src" sub-plugins-qmake_all >&2
  plugins=(platforms/windows styles/windowsvista imageformats)
  for plugin in "${plugins[@]}"; do
    nice -n 10 make -C "$work/qtbase/src/plugins/$plugin" -j "$jobs" >&2
  done
  installs=()
  for module in corelib gui widgets platformsupport platformheaders winmain moc rcc uic; do
    installs+=("sub-$module-install_subtargets")
  done
  make -C "$work/qtbase/src" "${installs[@]}" >&2
  for plugin in "${plugins[@]}"; do make -C "$work/qtbase/src/plugins/$plugin" install >&2; done
  make -C "$work/qtbase" sub-qmake-qmake-aux-pro-install_subtargets install_mkspecs >&2
  rm -rf "${work:?}/qtbase"
  done_step qtbase
fi

if step libzip; then
  unpack libzip libzip
  cmake_library libzip -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
      -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_COMMONCRYPTO=OFF \
      -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF
  done_step libzip
fi

if step pugixml; then
  unpack pugixml pugixml
  cmake_library pugixml -DPUGIXML_BUILD_TESTS=OFF
  done_step pugixml
fi

if step libxlsxwriter; then
  unpack libxlsxwriter libxlsxwriter
  # Upstream's MinGW build opens files by their name in the ANSI code page: no Chinese names,
  # and no temporary folder under a Chinese user name. The patch gives MinGW the wide-character
  # calls the MSVC build has, with names of any length.
  patch -d "$work/libxlsxwriter" -p1 --quiet < "$here/patches/libxlsxwriter-wide-names.patch"
  cmake_library libxlsxwriter -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  done_step libxlsxwriter
fi

# >>> layer
if step "$layers"; then
  # libdeflate, with its own Makefile, which knows MinGW. Installed by hand: its install target
  # leaves the import library out and puts the DLL in lib/, where the deployment does not look.
  unpack libdeflate libdeflate
  make -C "$work/libdeflate" -j "$jobs" CC=x86_64-w64-mingw32-gcc-posix libdeflate.dll >&2
  install -D -m755 "$work/libdeflate/libdeflate.dll" "$prefix/bin/libdeflate.dll"
  install -D -m644 "$work/libdeflate/libdeflate.lib" "$prefix/lib/libdeflate.dll.a"
  install -D -m644 "$work/libdeflate/libdeflate.h" "$prefix/include/libdeflate.h"
  mkdir -p "$prefix/lib/pkgconfig"
  printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
      'Name: libdeflate' 'Description: whole-buffer DEFLATE, zlib and gzip' \
      "Version: ${version[libdeflate]%%-*}" 'Libs: -L${libdir} -ldeflate' \
      'Cflags: -I${includedir}' > "$prefix/lib/pkgconfig/libdeflate.pc"
  done_step "$layers"
fi

# <<< layer
# Qt's own words (dialogs, context menus) in Chinese: the same catalogue on every platform.
mkdir -p "$prefix/translations"
cp /usr/share/qt5/translations/qtbase_zh_CN.qm "$prefix/translations/"

rm -rf "${work:?}"
touch "$prefix/.complete"
say "built in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
echo "$prefix"
