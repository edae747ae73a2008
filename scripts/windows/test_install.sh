# Sourced by scripts/windows/test.sh: the installer, run silently as the user (no administrator).
# Sets $app (the installed folder, Unix path), $app_win, $cli and $start_link.

wine "$setup" /S
wineserver -w
app=$profile/AppData/Local/Programs/Velmora
app_win="$profile_win\\AppData\\Local\\Programs\\Velmora"
start_link=$profile/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Velmora.lnk

installed_layout() {
  local f
  for f in velmora.exe velmora-cli.exe uninstall.exe icon.ico Qt5Core.dll Qt5Gui.dll Qt5Widgets.dll \
           libzip.dll libpugixml.dll libxlsxwriter.dll zlib1.dll libgcc_s_seh-1.dll \
           libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll \
           styles/qwindowsvistastyle.dll imageformats/qjpeg.dll imageformats/qgif.dll \
           imageformats/qico.dll translations/qtbase_zh_CN.qm; do
    [[ -f "$app/$f" ]] || { echo "missing $f" >&2; return 1; }
  done
}
check "installs into the user's programs folder, with Qt, its plugins and translation" installed_layout
check "a Start-menu entry" test -f "$start_link"
check "a desktop shortcut on the shell's Desktop (moved by OneDrive)" test -f "$desktop/Velmora.lnk"

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' > "$work/uninstall-key" || true
check "registered for 应用和功能 (HKCU: no administrator)" contains "$work/uninstall-key" "Velmora"
check "the uninstall entry names the uninstaller" \
  contains "$work/uninstall-key" "$app_win\\uninstall.exe"
check "the uninstall entry shows version 1.0.0" contains "$work/uninstall-key" "1.0.0"

# The programs carry their version and description for Explorer's Properties.
version_resource() {
  x86_64-w64-mingw32-windres -i "$app/$1" -O rc | grep -q 'VALUE "FileVersion", "1.0.0"'
}
check "velmora.exe has a version resource" version_resource velmora.exe
check "velmora-cli.exe has a version resource" version_resource velmora-cli.exe

cli=$app/velmora-cli.exe
wine "$cli" --version > "$work/version" 2>&1 || true
check "the installed velmora-cli.exe runs" contains "$work/version" "velmora-cli 1.0.0"
