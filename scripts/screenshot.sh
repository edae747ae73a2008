#!/usr/bin/env bash
# Runs the real window under Xvfb, drives it with xdotool and takes screenshots of the start
# window, the picture rule editor (both picture modes), the Help dialog and the About dialog.
# A developer's tool: it installs what it needs itself and is no part of the build or tests.
#
#   scripts/screenshot.sh [PROGRAM] [OUT_DIR]     (defaults: build/test/app/velmora, screens/)
#
# The click positions are relative to the window's top-left corner at its start size.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/test/app/velmora}
out=${2:-screens}
mkdir -p "$out"

need=()
for p in xvfb imagemagick xdotool fonts-noto-cjk; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

display=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$display" -screen 0 1600x1050x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

ASAN_OPTIONS=detect_leaks=0 "$program" >/dev/null 2>&1 &
app_pid=$!
window=$(xdotool search --sync --name '^Velmora$' | head -1)
sleep 2

shot() { import -window root "$out/$1.png"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.7; }
pick_last() { click "$1" "$2"; xdotool key End; sleep 0.3; xdotool key Return; sleep 0.7; }

shot 01-start
pick_last 591 163          # rule type combo -> 提取图片
shot 02-image-type
pick_last 591 381          # picture mode combo -> 使用表格位置
shot 03-image-by-position
click 1345 85              # 查看教程
shot 04-help
convert "$out/04-help.png" -crop 600x450+489+295 "$out/04-help-dialog.png"
for i in 1 2 3 4 5 6; do
  xdotool mousemove 780 500 click --repeat 6 5
  sleep 0.4
  import -window root png:- | convert - -crop 600x450+489+295 "$out/04-help-dialog-$i.png"
done
xdotool key Escape; sleep 0.5
click 50 15                # 关于我们(B)
xdotool key Down; sleep 0.2; xdotool key Return; sleep 1
shot 05-about
xdotool key Escape; sleep 0.3
echo "screenshots in $out"
