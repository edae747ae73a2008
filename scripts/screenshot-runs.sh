#!/usr/bin/env bash
# Screenshots of long runs: the real window under Xvfb with openbox, on a 1920 x 1080 and a
# 1366 x 768 screen, with 2,000 generated forms (write_forms), driven with xdotool:
#   01 adding the folder given on the command line     02 that adding cancelled
#   03 adding the rest with "添加文件夹"                 04 the rules loaded
#   05 extracting (bar, "取消", the controls greyed)   06 an extraction cancelled
#   07 extracted, the pointer on "开始提取" (its hover look)
#   08 exporting (busy bar, "正在导出…")                09 the export cancelled
#   10 closing the window during a run: the question
# The sanitizer build is the default program: it is slow enough for a run to be caught in
# the middle. A developer's tool, no part of the build or tests.
#
#   scripts/screenshot-runs.sh [PROGRAM] [OUT_DIR] [SIZE...]
#   (defaults: build/test/app/velmora, screens-runs/, 1920x1080 1366x768; SCREENSHOT_FORMS=2000)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/test/app/velmora}
out=${2:-screens-runs}
sizes=("${@:3}")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080 1366x768)
forms=${SCREENSHOT_FORMS:-2000}

work=$(mktemp -d)
"$(dirname "$program")/../bench/write_forms" "$work/forms" "$forms" >/dev/null
mkdir -p "$work/out"
cat > "$work/规则.json" <<'JSON'
{
  "version": 1,
  "rules": [
    {"name": "工程名称", "type": "KEYWORD_AFTER", "keyword": "工程名称"},
    {"name": "项目", "type": "KEYWORD_BETWEEN", "keyword": "项目名称", "keyword2": "项目描述"},
    {"name": "验收结论", "type": "PARAGRAPH", "keyword": "验收结论"},
    {"name": "施工单位", "type": "CELL", "table_index": 1, "row": 2, "column": 2},
    {"name": "主体结构", "type": "ROW", "table_index": 2, "row": 3},
    {"name": "质量评定", "type": "TABLE", "table_index": 2}
  ]
}
JSON

# Positions relative to the window's top-left corner, "x y", for each screen size.
declare -A at_1920x1080=(
  [add_folder]="210 773" [load_rules]="785 827" [extract]="1294 650" [output]="1113 729"
  [export]="1117 818" [cancel]="396 883"
)
declare -A at_1366x768=(
  [add_folder]="202 593" [load_rules]="755 647" [extract]="1247 470" [output]="1075 549"
  [export]="1077 637" [cancel]="395 709"
)

display=:${SCREENSHOT_DISPLAY:-96}
source "$(dirname "$0")/screen_session.sh"
trap 'screen_stop; rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
  declare -n at="at_$size"
  dir="$out/$size"
  mkdir -p "$dir"
  rm -f "$work/out/"*
  screen_start "$size"
  ASAN_OPTIONS=detect_leaks=0 "$program" "$work/forms" >/dev/null 2>&1 &
  app_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)

  shot() { import -window root "$dir/$1.png"; }
  click() { xdotool mousemove --window "$window" ${at[$1]} click 1; sleep "${2:-0.8}"; }
  key() { xdotool key "$@"; sleep 0.3; }
  typed() { sleep 0.3; xdotool type --delay 40 "$1"; sleep 0.2; }
  answer() { sleep 1.5; typed "$1"; key Return; sleep 1.5; }

  sleep 0.6
  shot 01-adding
  click cancel 1
  shot 02-adding-cancelled
  click add_folder 1.5; typed "$work/forms"; key Return; sleep 0.5
  shot 03-adding-the-rest
  sleep 20
  click load_rules; answer "$work/规则.json"
  shot 04-rules-loaded
  key Return
  # Extraction is quick (all cores): the shot follows the click at once, and the second run is
  # cancelled right after its click.
  click extract 0
  shot 05-extracting
  sleep 5
  click extract 0.05; click cancel 1
  shot 06-extract-cancelled
  click extract 0.3
  sleep 5
  xdotool mousemove --window "$window" ${at[extract]}; sleep 0.8
  shot 07-extracted-hover
  click output; key ctrl+a; typed "$work/out"
  click export 1
  shot 08-exporting
  click cancel 4
  shot 09-export-cancelled
  click export 0.5
  key alt+F4; sleep 1
  shot 10-close-question
  key Escape
  screen_stop
  echo "screenshots in $dir"
done
