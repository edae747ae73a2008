# Sourced by scripts/windows/test.sh: a Wine prefix of its own that looks like a Chinese
# Windows 10 user's PC, on a virtual screen.
#
#   wine_session_start WORK   a new prefix in WORK/prefix, HOME in WORK/home (Wine links the
#                             user's folders to HOME's), the locale zh_CN (code page 936), Noto
#                             Sans CJK for Windows' Chinese UI fonts, and the Desktop moved
#                             where OneDrive moves it, so that only the shell's known folder
#                             finds it; Xvfb and openbox at 1920x1080 on $display
#   wine_screen SIZE          the screen at SIZE in place of the one before, with no program of
#                             the prefix left on it
#   win PATH                  the Windows name of a Unix path inside the prefix's C: drive
#   wine_session_stop         ends every program of the prefix, then the screen
#
# After wine_session_start: $drive_c, $profile (the user's profile folder, Unix path) and
# $profile_win (C:\users\NAME), $desktop and $desktop_win.

source "$(dirname "${BASH_SOURCE[0]}")/../screen_session.sh"

wine_session_start() {
  local work=$1
  export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
  # No desktop menu entries or file associations on this machine, no Mono or Gecko download.
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  mkdir -p "$HOME"
  wine_screen 1920x1080
  wineboot -i >/dev/null 2>&1
  wineserver -w
  drive_c=$WINEPREFIX/drive_c
  local user
  user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
  profile=$drive_c/users/$user
  profile_win="C:\\users\\$user"

  # Windows' Chinese UI fonts (微软雅黑, 宋体, and the fonts Wine draws its own dialogs with)
  # drawn by Noto Sans CJK, as a Chinese Windows draws them with its own.
  cp /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$drive_c/windows/Fonts/"
  local face="Noto Sans CJK SC" name
  for name in "微软雅黑" "Microsoft YaHei" "Microsoft YaHei UI" "宋体" "SimSun" "新宋体" "NSimSun"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$name" /d "$face" /f >/dev/null 2>&1
  done
  for name in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
         /v "$name" /t REG_MULTI_SZ /d "NotoSansCJK-Regular.ttc,$face" /f >/dev/null 2>&1
  done

  # The Desktop where OneDrive's backup puts it; the default folder is not PROFILE\Desktop.
  desktop_win="$profile_win\\OneDrive\\桌面"
  desktop=$profile/OneDrive/桌面
  mkdir -p "$desktop"
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
       /v Desktop /t REG_EXPAND_SZ /d "$desktop_win" /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
       /v Desktop /d "$desktop_win" /f >/dev/null 2>&1
  wineserver -k
  wineserver -w
}

wine_screen() {
  if [[ -n "${drive_c:-}" ]]; then
    wineserver -k 2>/dev/null || true
    wineserver -w
  fi
  screen_stop
  local _
  for _ in $(seq 100); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] || break; sleep 0.1; done
  screen_start "$1"
  [[ $(xdotool getdisplaygeometry | tr ' ' x) == "$1" ]] || { echo "no $1 screen on $display" >&2; return 1; }
}

win() {
  [[ $1 == "$drive_c"/* ]] || { echo "win: $1 is not on C:" >&2; return 1; }
  local rest=${1#"$drive_c"}
  printf 'C:%s\n' "${rest//\//\\}"
}

wine_session_stop() {
  [[ -n "${WINEPREFIX:-}" ]] && wineserver -k 2>/dev/null
  screen_stop
}
