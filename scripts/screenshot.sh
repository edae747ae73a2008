#!/usr/bin/env bash
# Runs the real window under Xvfb, drives it with xdotool and takes screenshots of the start
# window, the picture rule editor (both picture modes), the Help dialog, the About dialog, the
# window after an extraction over generated form documents (with the tooltips of a table and
# a picture result), and template mode with a template made from one of those documents.
# A developer's tool: it installs what it needs itself and is no part of the build or tests.
#
#   scripts/screenshot.sh [PROGRAM] [OUT_DIR]     (defaults: build/test/app/velmora, screens/)
#
# The documents come from write_forms, built beside the program (BUILD/bench/write_forms).
# The click positions are relative to the window's top-left corner at its start size.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/test/app/velmora}
out=${2:-screens}
mkdir -p "$out"

need=()
for p in xvfb imagemagick xdotool fonts-noto-cjk python3-docx; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Five form documents and a template of their layout with four placeholders.
work=$(mktemp -d)
"$(dirname "$program")/../bench/write_forms" "$work/forms" 5 >/dev/null
/usr/bin/python3 - "$work/forms/form_00001.docx" "$work/模板.docx" <<'PY'
import sys
import docx

d = docx.Document(sys.argv[1])

def put(paragraph, text):
    for r in list(paragraph._p):
        if r.tag.endswith("}r"):
            paragraph._p.remove(r)
    paragraph.add_run(text)

put(d.paragraphs[1], "工程名称：[工程名称]")
put(d.paragraphs[2], "验收日期：[验收日期]")
put(d.tables[0].cell(1, 1).paragraphs[0], "[施工单位]")
put(d.tables[0].cell(0, 3).paragraphs[0], "[现场照片]")
d.save(sys.argv[2])
PY

display=:${SCREENSHOT_DISPLAY:-97}
Xvfb "$display" -screen 0 1600x1050x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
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
# Chooses item $3 (from 0) of the combo box at $1,$2.
pick() {
  click "$1" "$2"; xdotool key Home
  for ((k = 0; k < $3; k++)); do xdotool key Down; done
  xdotool key Return; sleep 0.5
}
# Replaces the text of the field at $1,$2.
fill() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 100 "$3"; sleep 0.3; }
# Types a path into the file dialog that has just opened and accepts it.
answer() { sleep 1.5; xdotool type --delay 60 "$1"; sleep 0.3; xdotool key Return; sleep 1.5; }
hover() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.3;
          xdotool mousemove --window "$window" $(($1 + 1)) $(($2 + 1)); sleep 2; }

shot 01-start
pick 591 163 6             # rule type combo -> 提取图片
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

# An extraction: the five documents, three rules of text, cell and whole table, and a picture
# taken by its table cell (the picture fields of shot 03 are still set to that mode).
click 210 775; answer "$work/forms"                     # 添加文件夹
pick 591 163 0; fill 591 196 "工程名称"; fill 591 229 "工程名称"; click 563 461
pick 591 163 3; fill 591 196 "施工单位"; fill 591 295 "1"; fill 591 327 "2"; fill 591 360 "2"
click 563 428
pick 591 163 5; fill 591 196 "质量评估"; fill 591 295 "2"; click 563 428
pick 591 163 6; fill 591 196 "现场照片"; fill 591 406 "1"; fill 591 439 "1"; fill 591 472 "4"
click 563 515
click 1249 652; sleep 1                                 # 开始提取
shot 06-extracted
hover 1061 252                                          # the whole-table result
import -window root png:- | convert - -crop 700x500+900+200 "$out/07-table-tooltip.png"
hover 1061 281                                          # the picture result
import -window root png:- | convert - -crop 700x400+900+200 "$out/08-picture-tooltip.png"

# Template mode: the template's placeholders become the rules; then a preview.
click 140 85                                            # 模板中提取
click 699 173; answer "$work/模板.docx"                  # 选择模板
shot 09-template-loaded
xdotool key Return; sleep 0.5
click 985 652; sleep 1                                  # 预览结果
shot 10-template-preview
echo "screenshots in $out"
