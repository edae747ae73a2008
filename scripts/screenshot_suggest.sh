#!/usr/bin/env bash
# Screenshots of "自动识别" under Xvfb at 1920×1080 and at 1366×768, on the sample reports
# (examples/make_examples): the window with the button, the dialog of proposed rules, and the
# rule list once they were added. A developer's tool like scripts/screenshot.sh: no part of
# the build or tests.
#
#   scripts/screenshot_suggest.sh [PROGRAM] [OUT_DIR]
#   (defaults: build/test/app/velmora, screens/)
#
# The reports are given on the command line, as a file manager does; the button is found by
# its position relative to the window's top-left corner (at 1366×768 the window is sized to
# the screen), and "添加所选规则" is the dialog's default button (Return).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/test/app/velmora}
out=${2:-screens}
mkdir -p "$out"

need=()
for p in xvfb imagemagick xdotool fonts-noto-cjk openbox; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
"$(dirname "$program")/../examples/make_examples" "$work" >/dev/null

xvfb_pid=
wm_pid=
app_pid=
stop() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  app_pid=
  wm_pid=
  xvfb_pid=
}
trap 'stop; rm -rf "$work"' EXIT

# $1 screen size, $2 window size ("" = its start size), $3 the button's position in the window.
run() {
  local size=$1 window_size=$2 button=$3
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1.5
  export DISPLAY=:$(cat "$work/display")
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
  ASAN_OPTIONS=detect_leaks=0 "$program" "$work"/reports/*.docx >/dev/null 2>&1 &
  app_pid=$!
  local window
  window=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)
  sleep 3
  if [[ -n "$window_size" ]]; then
    xdotool windowmove "$window" 0 0 windowsize "$window" ${window_size/x/ }
    sleep 1
  fi
  import -window root "$out/suggest-window-$size.png"
  xdotool mousemove --window "$window" ${button/,/ } click 1
  sleep 4
  import -window root "$out/suggest-dialog-$size.png"
  xdotool key Return
  sleep 1.5
  import -window root "$out/suggest-added-$size.png"
  stop
}

run 1920x1080 "" "${SUGGEST_BUTTON_1920:-1183,654}"
run 1366x768 1366x768 "${SUGGEST_BUTTON_1366:-1156,523}"
echo "screenshots in $out"
