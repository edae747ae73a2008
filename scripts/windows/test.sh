#!/usr/bin/env bash
# Tests the Windows build as a user on a Chinese Windows PC meets it, under Wine:
#   - the installer (scripts/windows/build.sh) installs silently into a prefix made for the
#     test, for the user, with its Start-menu entry, desktop shortcut and uninstall entry;
#   - the installed velmora-cli.exe gives the Linux build's JSON report and workbook on the
#     examples and on the public corpus, under Windows paths (a drive letter, Chinese and
#     spaces in names, longer than 260 characters, \\?\ and UNC forms), with file:///C:/…
#     links in column A, and keeps a workbook that another program holds open intact;
#   - an old .doc file names LibreOffice and the way out, and an office installed where
#     Windows installs LibreOffice converts it;
#   - the installed window, started from the Start-menu shortcut's target at 1920x1080 and
#     1366x768: Chinese text, the default output folder on the shell's Desktop, a folder
#     added, extracted and exported (screenshots in build/windows/screens/SIZE/, to look at);
#   - uninstalling leaves nothing behind.
#
#   scripts/windows/test.sh        (VELMORA_WINE_DISPLAY: the X display number, default 93)
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
scripts/install-deps.sh windows-test
if ! locale -a | grep -qx 'zh_CN.utf8'; then
  as_root=(); [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

setup=$(scripts/windows/build.sh | tail -n 1)
# The Linux build, for the outputs to compare with, and the sample reports.
examples/make-examples.sh >/dev/null
linux_cli=$repo/build/release/cli/velmora-cli
shots=$repo/build/windows/screens
x86_64-w64-mingw32-gcc-posix -municode -O2 -o build/windows/hold_open.exe scripts/windows/hold_open.c
x86_64-w64-mingw32-gcc-posix -municode -O2 -o build/windows/office_stand_in.exe \
  scripts/windows/office_stand_in.c

work=$(mktemp -d /tmp/velmora-wine.XXXXXX)
display=:${VELMORA_WINE_DISPLAY:-93}
source scripts/windows/wine_session.sh
trap 'wine_session_stop; rm -rf "$work"' EXIT
failures=0
pass() { echo "ok    $*"; }
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
same_file() { cmp -s "$1" "$2"; }
no_file() { [[ ! -e "$1" ]]; }
contains() { grep -qF -- "$2" "$1"; }
# hold FILE (a Windows name): another program keeps FILE open and shares it with nobody, as
# Excel keeps the workbook it shows, until `release`.
hold() {
  coproc HOLD { wine build/windows/hold_open.exe "$1" 2>&1; }
  local line=
  read -r -t 60 line <&"${HOLD[0]}" || true
  [[ ${line%$'\r'} == held ]]
}
release() {
  if [[ -n "${HOLD_PID:-}" ]]; then
    echo >&"${HOLD[1]}" 2>/dev/null || true
    wait "$HOLD_PID" 2>/dev/null || true
  fi
}

wine_session_start "$work"
echo "Wine prefix $WINEPREFIX, profile $profile_win, desktop $desktop_win"
# What the user's profile holds before the installer runs: uninstalling must come back to it.
profile_files() { (cd "$profile" && find . -path ./Temp -prune -o -print | sort); }
profile_files > "$work/profile-before"

source scripts/windows/test_install.sh
source scripts/windows/test_cli.sh
source scripts/windows/test_window.sh
source scripts/windows/test_uninstall.sh

if [[ $failures -gt 0 ]]; then
  echo "$failures Windows check(s) failed" >&2
  exit 1
fi
echo "Windows: every check passed; screenshots in $shots"
