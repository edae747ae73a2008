#!/usr/bin/env bash
# Runs the real window under Xvfb with a window manager (openbox, so that title bars and frames
# show as on a desktop), once on a 1920 x 1080 and once on a 1366 x 768 screen, drives it with
# xdotool and takes screenshots of each state a user meets:
#   01 start                     02 an open drop-down        03-04 the picture rule editor
#   05 Help                      06 About                    07 Qt's folder dialog (in Chinese)
#   08 the list of files that could not be read              09 the file list afterwards
#   10 after an extraction, with the tooltips of a table and a picture result (11, 12)
#   13 the question before replacing a workbook              14 results out of date
#   15 the question before exporting them                    16 the question before replacing
#      rules with a template's                               17 the template's rules
#   18 a preview in template mode                            19 "创建模板" (the copy and where)
#   20 the question before replacing a rules file, about the name written (规则.txt.json)
# A developer's tool: it installs what it needs itself and is no part of the build or tests.
#
#   scripts/screenshot.sh [PROGRAM] [OUT_DIR] [SIZE...]
#   (defaults: build/test/app/velmora, screens/, 1920x1080 1366x768; shots in OUT_DIR/SIZE/)
#
# The documents come from write_forms, built beside the program (BUILD/bench/write_forms).
# The rule editor is filled from the keyboard (its tab order does not depend on the screen);
# the buttons are clicked at positions measured for each screen size, relative to the window.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/test/app/velmora}
out=${2:-screens}
sizes=("${@:3}")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080 1366x768)

need=()
for p in xvfb openbox imagemagick xdotool fonts-noto-cjk python3-docx qttranslations5-l10n; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Five form documents, a same-named copy of one in a subfolder, a damaged document and a text
# file named like one; a template of their layout with four placeholders.
work=$(mktemp -d)
"$(dirname "$program")/../bench/write_forms" "$work/forms" 5 >/dev/null
mkdir -p "$work/forms/二期" "$work/out"
cp "$work/forms/form_00002.docx" "$work/forms/二期/form_00002.docx"
head -c 3000 "$work/forms/form_00003.docx" > "$work/forms/损坏的报告.docx"
echo "会议记录：请于周五前提交" > "$work/forms/改了名的记录.docx"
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

# Positions relative to the window's top-left corner, "x y", for each screen size.
declare -A at_1920x1080=(
  [menu]="50 15" [help]="1345 86" [template_mode]="140 86" [type_combo]="591 164"
  [add_folder]="210 773" [preview]="984 650" [extract]="1249 650" [output]="1113 731"
  [export]="1116 818" [save_rules]="698 827" [select_template]="699 164"
  [create_template]="790 164" [table_result]="1180 245" [picture_result]="1180 359"
)
declare -A at_1366x768=(
  [menu]="50 15" [help]="1295 86" [template_mode]="142 86" [type_combo]="562 164"
  [add_folder]="202 603" [preview]="950 480" [extract]="1205 480" [output]="1075 559"
  [export]="1077 647" [save_rules]="669 657" [select_template]="660 164"
  [create_template]="745 164" [table_result]="1150 245" [picture_result]="1150 359"
)

display=:${SCREENSHOT_DISPLAY:-97}
source "$(dirname "$0")/screen_session.sh"
trap 'screen_stop; rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
  declare -n at="at_$size"
  dir="$out/$size"
  mkdir -p "$dir"
  rm -f "$work/out/"* "$work"/规则.txt* "$work"/forms/*_模板*
  screen_start "$size"
  ASAN_OPTIONS=detect_leaks=0 "$program" >/dev/null 2>&1 &
  app_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)
  sleep 2

  shot() { import -window root "$dir/$1.png"; }
  # Clicks the named position of the window.
  click() { xdotool mousemove --window "$window" ${at[$1]} click 1; sleep 0.8; }
  key() { xdotool key "$@"; sleep 0.3; }
  typed() { sleep 0.3; xdotool type --delay 60 "$1"; sleep 0.2; }
  # Types a path into the file dialog that has just opened and accepts it.
  answer() { sleep 1.5; typed "$1"; key Return; sleep 1.5; }
  # Rests the pointer on the named position until its tooltip shows (after leaving the last one).
  hover() { read -r x y <<<"${at[$1]}"; xdotool mousemove --window "$window" 5 5; sleep 1
            xdotool mousemove --window "$window" "$x" "$y"; sleep 0.3
            xdotool mousemove --window "$window" $((x + 1)) $((y + 1)); sleep 2; }
  # Focuses the rule type combo with the entry $1 (from 0) chosen, its list closed.
  rule_type() { click type_combo; key Escape; key Home; for ((k = 0; k < $1; k++)); do key Down; done; }
  # Moves on to the next field ($1 times) and replaces its text with $2.
  next_field() { for ((k = 0; k < $1; k++)); do key Tab; done; key ctrl+a; typed "$2"; }
  add_rule() { for ((k = 0; k < $1; k++)); do key Tab; done; key space; }

  shot 01-start
  click type_combo                                     # the list opens
  key Down
  shot 02-dropdown
  key Escape
  rule_type 6                                          # 提取图片
  shot 03-image-type
  key Tab; key Tab; key Tab; key End                   # 图片位置 -> 使用表格位置
  shot 04-image-by-position
  click help
  shot 05-help
  key Escape
  click menu; key Down; key Return; sleep 0.5          # 关于我们(B) -> 软件介绍
  shot 06-about
  key Escape

  click add_folder; sleep 1.5                          # Qt's own dialog, in Chinese
  shot 07-folder-dialog
  typed "$work/forms"; key Return; sleep 3
  shot 08-failures                                     # the two files that could not be read
  key Return
  shot 09-file-list                                    # the same name twice, with its folder

  # Four rules: text after a keyword, a cell, a whole table, and the picture in a cell.
  rule_type 0; next_field 1 "工程名称"; next_field 1 "工程名称"; add_rule 5
  rule_type 3; next_field 1 "施工单位"; next_field 3 "1"; next_field 1 "2"; next_field 1 "2"
  add_rule 1
  rule_type 5; next_field 1 "质量评估"; next_field 3 "2"; add_rule 3
  rule_type 6; next_field 1 "现场照片"; next_field 2 "1"; next_field 1 "1"; next_field 1 "4"
  add_rule 1
  click extract; sleep 1
  shot 10-extracted
  hover table_result
  shot 11-table-tooltip
  hover picture_result
  shot 12-picture-tooltip

  # Export twice to the same file: the second time the window asks.
  click output; key ctrl+a; typed "$work/out"
  click export; sleep 1; key Return                    # 导出成功
  click export; sleep 1
  shot 13-overwrite-question
  key Escape

  # A rule more: the results are out of date, and export asks before writing them.
  rule_type 0; next_field 1 "验收日期"; next_field 1 "验收日期"; add_rule 5
  shot 14-stale
  click export; sleep 1
  shot 15-stale-question
  key Escape

  # Template mode: the template's rules in place of the five, once the user agrees.
  click template_mode
  click select_template
  answer "$work/模板.docx"
  shot 16-replace-rules-question
  key shift+Tab; key space; sleep 1                    # 替换
  shot 17-template-loaded
  key Return
  click preview; sleep 1
  shot 18-template-preview
  click create_template; sleep 2                       # no application for .docx here
  shot 19-create-template
  key Return

  # A rules file typed as 规则.txt is written as 规则.txt.json, and asked about as such.
  click save_rules; answer "$work/规则.txt"
  click save_rules; answer "$work/规则.txt"
  shot 20-save-rules-question
  key Escape
  screen_stop
  echo "screenshots in $dir"
done
