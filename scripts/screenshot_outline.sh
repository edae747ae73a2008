#!/usr/bin/env bash
# Screenshots of "文档结构" under Xvfb at 1920×1080 and at 1366×768: on a generated report
# (bench/write_forms) and on a document with merged cells, each after a click on a cell, so that
# the rule editor beside the dialog shows the rule the click filled in.
# A developer's tool like scripts/screenshot.sh: no part of the build or tests.
#
#   scripts/screenshot_outline.sh [PROGRAM] [OUT_DIR] [DOCUMENT]
#   (defaults: build/test/app/velmora, screens/, ../shared/corpus/public/oxsdk__2006.docx)
#
# Click positions are relative to the window's top-left corner: at 1920×1080 the window keeps
# its start size, at 1366×768 it is sized to the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/test/app/velmora}
out=${2:-screens}
merged=${3:-../shared/corpus/public/oxsdk__2006.docx}
mkdir -p "$out"

need=()
for p in xvfb imagemagick xdotool fonts-noto-cjk; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
"$(dirname "$program")/../bench/write_forms" "$work/forms" 1 >/dev/null
report="$work/forms/form_00001.docx"
cp "$merged" "$work/merged.docx"

xvfb_pid=
app_pid=
stop() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  app_pid=
  xvfb_pid=
}
trap 'stop; rm -rf "$work"' EXIT

# $1 screen size, $2 x $3 window size ("" = its start size); then the positions, relative to
# the window: add-file button, first and second rows of the file list, outline button; and
# the cells to click in the dialog for the report and for the merged document (absolute).
run() {
  local size=$1 window_size=$2 add=$3 row1=$4 row2=$5 outline=$6 report_cell=$7 merged_cell=$8
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1.5
  export DISPLAY=:$(cat "$work/display")
  ASAN_OPTIONS=detect_leaks=0 "$program" >/dev/null 2>&1 &
  app_pid=$!
  local window
  window=$(xdotool search --sync --name '^Velmora$' | head -1)
  sleep 2
  if [[ -n "$window_size" ]]; then
    xdotool windowmove "$window" 0 0 windowsize "$window" ${window_size/x/ }
    sleep 1
  fi
  click() { xdotool mousemove --window "$window" ${1/,/ } click 1; sleep 0.8; }
  answer() { sleep 1.5; xdotool type --delay 40 "$1"; sleep 0.3; xdotool key Return; sleep 2; }
  click "$add"; answer "$report"
  click "$add"; answer "$work/merged.docx"

  click "$row1"; click "$outline"; sleep 1
  import -window root "$out/outline-report-$size.png"
  xdotool mousemove ${report_cell/,/ } click 1; sleep 1
  import -window root "$out/outline-report-$size-clicked.png"
  xdotool key Escape; sleep 0.5

  click "$row2"; click "$outline"; sleep 1
  import -window root "$out/outline-merged-$size.png"
  xdotool mousemove ${merged_cell/,/ } click 1; sleep 1
  import -window root "$out/outline-merged-$size-clicked.png"
  stop
}

run 1920x1080 "" 81,776 60,157 60,173 1116,653 1420,231 1500,300
run 1366x768 1366x768 79,659 60,157 60,173 1080,536 1000,240 1000,260
echo "screenshots in $out"
